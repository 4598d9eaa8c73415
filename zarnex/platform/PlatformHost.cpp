// Picks the host behind PlatformFunction for this process.
#include "zarnex/PlatformFunction.h"
#include "zarnex/platform/DesktopPlatformFunction.h"

#if ZX_HAVE_JNI
#include "zarnex/platform/BrixLibCpp.h"
#include "zarnex/platform/JniPlatformFunction.h"
#endif

PlatformFunction* PlatformFunction::createForHost() {
#if ZX_HAVE_JNI
    if (BrixLibCpp::m_jvm) return new JniPlatformFunction();
#endif
    return new DesktopPlatformFunction();
}
