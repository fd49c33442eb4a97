package com.quillmont.tessaly;

// Test stand-in for the application's Java bridge: records every call the client makes and
// answers the way the real class does, through the two native entry points.
public class GameJniImpl {
    public static native void JniCallbackInterface(String name, int code, String data);
    public static native void JniEventInterface(String event, String data);
    // Bound by the tests to the library's load hook: like System.loadLibrary, it runs native
    // code in this class's own class loader.
    public static native void runLibraryLoadHook();

    private static final StringBuilder calls = new StringBuilder();

    private static synchronized void record(String call) {
        calls.append(call).append('\n');
    }

    // The calls so far, one per line, then forgets them.
    public static synchronized String takeCalls() {
        String out = calls.toString();
        calls.setLength(0);
        return out;
    }

    public static String getLogFilePath() { record("getLogFilePath"); return "/data/tessaly/logs/"; }
    // A device id with an accented letter and an emoji: characters beyond 16 bits must survive.
    public static String getPhoneUUID() { record("getPhoneUUID"); return "device-\u00e9-\ud83d\ude00"; }
    public static boolean isWxInstall() { record("isWxInstall"); return true; }
    public static void wxAuthLogin() { record("wxAuthLogin"); }
    public static void wxInviteGame(String link, String title, String description) {
        record("wxInviteGame|" + link + "|" + title + "|" + description);
    }
    public static void wxShareImg(String link, String title, String description, String imagePath) {
        record("wxShareImg|" + link + "|" + title + "|" + description + "|" + imagePath);
    }
    public static void wxPay(String prepayid, String noncestr, String pkg, String sign, String partnerid, int timestamp) {
        record("wxPay|" + prepayid + "|" + noncestr + "|" + pkg + "|" + sign + "|" + partnerid + "|" + timestamp);
    }
    public static void exitGame() { record("exitGame"); }
    public static void startRecord() { record("startRecord"); }
    public static void cancelRecord() { record("cancelRecord"); }
    public static String stopRecord() { record("stopRecord"); return "recorded-voice"; }
    public static int getVoiceDecibel() { record("getVoiceDecibel"); return 42; }
    public static void playRecord(byte[] data) {
        StringBuilder hex = new StringBuilder();
        for (byte b : data) hex.append(String.format("%02x", b));
        record("playRecord|" + data.length + "|" + hex);
    }

    // Answers from a Java background thread, as WeChat's SDK does; returns once it was sent.
    public static void answerFromBackground(String name, int code, String data) throws InterruptedException {
        Thread t = new Thread(() -> JniCallbackInterface(name, code, data));
        t.start();
        t.join();
    }

    public static void raiseEventFromBackground(String event, String data) throws InterruptedException {
        Thread t = new Thread(() -> JniEventInterface(event, data));
        t.start();
        t.join();
    }
}
