/*
 * Turns calls of the game into calls of static Java methods and hands plain C++ values back. The
 * methods share one course: findMethod() resolves the Java method, a failure ends the call early
 * with an empty, zero or false result where one is due, then the Java call is made, a Java
 * exception is cleared and the JNICM is released. Calls that expect a later answer store their
 * callback first, under the name of the operation. Arguments are built through LocalRefs, which
 * frees their references when the call is over.
 */
#include "Platform/AndroidAdapter_Impl.h"

#include "Platform/JniString.h"
#include "Utility/LogUtility.h"

#include <vector>

namespace {

// The local references made for one call, freed when it returns.
class LocalRefs {
public:
    explicit LocalRefs(JNIEnv* pEnv) : m_pEnv(pEnv) {}
    ~LocalRefs()
    {
        // A local reference otherwise lives until native code returns to Java or the thread
        // detaches. A thread that stays in native code would pile them up until the reference
        // table is full.
        for (jobject ref : m_vecRefs) m_pEnv->DeleteLocalRef(ref);
    }
    // A copy would delete the same references a second time.
    LocalRefs(const LocalRefs&) = delete;
    LocalRefs& operator=(const LocalRefs&) = delete;

    jstring string(const char* text)
    {
        return keep(newJavaString(m_pEnv, text != nullptr ? text : ""));
    }
    jbyteArray bytes(const char* data, int size)
    {
        // Null data or a size of zero or less asks for an empty array, and nothing is read from
        // data. SetByteArrayRegion copies the bytes, so the caller's buffer is needed only during
        // the call.
        const jsize length = data != nullptr && size > 0 ? size : 0;
        jbyteArray array = keep(m_pEnv->NewByteArray(length));
        if (array != nullptr && length > 0)
            m_pEnv->SetByteArrayRegion(array, 0, length, reinterpret_cast<const jbyte*>(data));
        return array;
    }
    template <typename T>
    T keep(T ref)
    {
        // T keeps the exact JNI type for the caller, while the list holds plain jobject. A null is
        // passed on but not listed, as there is nothing to free.
        if (ref != nullptr) m_vecRefs.push_back(ref);
        return ref;
    }

private:
    JNIEnv* m_pEnv;
    std::vector<jobject> m_vecRefs;
};

// A Java exception left pending would break every later JNI call of this thread.
void clearJavaException(JNIEnv* env)
{
    if (env->ExceptionCheck()) env->ExceptionClear();
}

} // namespace

JNICM AndroidAdapter_Impl::findMethod(const char* operation, const char* method,
                                      const char* signature)
{
    JNICM m = JNICM::resolve(JAVA_CLASS, method, signature);
    // A failed lookup is released here; a valid one belongs to the caller, who must release it.
    // The logged line number is that of this method, so operation is what tells which call failed.
    if (!m.vaild()) {
        m.release();
        LogUtility::getInstance()->log(
            LogUtility::LOG_ERROR,
            "\tFILE: %s \tLINE: %d \tFUNCTION: %s \t### JAVA method is not found", __FILE__,
            __LINE__, operation);
    }
    return m;
}

void AndroidAdapter_Impl::callVoid(const char* operation, const char* method)
{
    JNICM m = findMethod(operation, method, "()V");
    if (!m.vaild()) return;
    m.env->CallStaticVoidMethod(m.classID, m.methodID);
    clearJavaException(m.env);
    m.release();
}

std::string AndroidAdapter_Impl::callString(const char* operation, const char* method)
{
    JNICM m = findMethod(operation, method, "()Ljava/lang/String;");
    if (!m.vaild()) return std::string();
    LocalRefs refs(m.env);
    jstring result =
        refs.keep(static_cast<jstring>(m.env->CallStaticObjectMethod(m.classID, m.methodID)));
    // Cleared before the conversion, because JNI permits hardly any calls while an exception is
    // pending.
    clearJavaException(m.env);
    std::string text = javaStringToUtf8(m.env, result);
    m.release();
    return text;
}

std::string AndroidAdapter_Impl::GetLogFilePath()
{
    return callString("GetLogFilePath", "getLogFilePath");
}

std::string AndroidAdapter_Impl::GetPhoneUUID()
{
    return callString("GetPhoneUUID", "getPhoneUUID");
}

bool AndroidAdapter_Impl::IsWXInstall()
{
    JNICM m = findMethod("IsWXInstall", "isWxInstall", "()Z");
    if (!m.vaild()) return false;
    const bool installed = m.env->CallStaticBooleanMethod(m.classID, m.methodID) == JNI_TRUE;
    clearJavaException(m.env);
    m.release();
    return installed;
}

void AndroidAdapter_Impl::WxAuthLogin(PlatformCallback callback)
{
    JNICM m = findMethod("WxAuthLogin", "wxAuthLogin", "()V");
    if (!m.vaild()) return;
    // Stored before the Java call, as the answer may come in before that call returns, and only
    // once the method is known to exist.
    m_registry.storeCallback("WxAuthLogin", std::move(callback));
    m.env->CallStaticVoidMethod(m.classID, m.methodID);
    clearJavaException(m.env);
    m.release();
}

void AndroidAdapter_Impl::WxInviteGame(const char* link, const char* title, const char* description,
                                       PlatformCallback callback)
{
    JNICM m = findMethod("WxInviteGame", "wxInviteGame",
                         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    if (!m.vaild()) return;
    m_registry.storeCallback("WxInviteGame", std::move(callback));
    {
        LocalRefs refs(m.env);
        m.env->CallStaticVoidMethod(m.classID, m.methodID, refs.string(link), refs.string(title),
                                    refs.string(description));
        clearJavaException(m.env);
    }
    m.release();
}

void AndroidAdapter_Impl::WxShare(const char* imagePath, const char* link, const char* title,
                                  const char* description, PlatformCallback callback)
{
    JNICM m =
        findMethod("WxShare", "wxShareImg",
                   "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    if (!m.vaild()) return;
    m_registry.storeCallback("WxShare", std::move(callback));
    {
        // Java takes the image path last.
        LocalRefs refs(m.env);
        m.env->CallStaticVoidMethod(m.classID, m.methodID, refs.string(link), refs.string(title),
                                    refs.string(description), refs.string(imagePath));
        clearJavaException(m.env);
    }
    m.release();
}

void AndroidAdapter_Impl::WxPay(const char* prepayid, const char* noncestr, const char* package,
                                const char* sign, const char* partnerid, int timestamp,
                                PlatformCallback callback)
{
    JNICM m = findMethod("WxPay", "wxPay",
                         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
                         "String;Ljava/lang/String;I)V");
    if (!m.vaild()) return;
    m_registry.storeCallback("WxPay", std::move(callback));
    {
        LocalRefs refs(m.env);
        m.env->CallStaticVoidMethod(m.classID, m.methodID, refs.string(prepayid),
                                    refs.string(noncestr), refs.string(package), refs.string(sign),
                                    refs.string(partnerid), static_cast<jint>(timestamp));
        clearJavaException(m.env);
    }
    m.release();
}

void AndroidAdapter_Impl::ExitGame() { callVoid("ExitGame", "exitGame"); }

void AndroidAdapter_Impl::StartRecord() { callVoid("StartRecord", "startRecord"); }

void AndroidAdapter_Impl::CancelRecord() { callVoid("CancelRecord", "cancelRecord"); }

std::string AndroidAdapter_Impl::StopRecord() { return callString("StopRecord", "stopRecord"); }

int AndroidAdapter_Impl::GetVoiceDecibel()
{
    JNICM m = findMethod("GetVoiceDecibel", "getVoiceDecibel", "()I");
    if (!m.vaild()) return 0;
    const int level = m.env->CallStaticIntMethod(m.classID, m.methodID);
    clearJavaException(m.env);
    m.release();
    return level;
}

void AndroidAdapter_Impl::PlayRecord(const char* data, int size)
{
    JNICM m = findMethod("PlayRecord", "playRecord", "([B)V");
    if (!m.vaild()) return;
    {
        LocalRefs refs(m.env);
        // The length travels with the Java array, so the data may contain zero bytes and needs no
        // terminator.
        m.env->CallStaticVoidMethod(m.classID, m.methodID, refs.bytes(data, size));
        clearJavaException(m.env);
    }
    m.release();
}
