package com.quillmont.tessaly;

// Test stand-in of an outdated Java bridge: the class exists, but none of the methods the
// client calls.
public class GameJniImpl {
    public static native void JniCallbackInterface(String name, int code, String data);
    public static native void JniEventInterface(String event, String data);

    public static void answerFromBackground(String name, int code, String data) throws InterruptedException {
        Thread t = new Thread(() -> JniCallbackInterface(name, code, data));
        t.start();
        t.join();
    }
}
