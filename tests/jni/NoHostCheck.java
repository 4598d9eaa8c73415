// The bridge inside an app whose Java side lacks the game's utility class: every device query
// answers its default and nothing throws.
package zxtest;

import com.brixgame.lib.cpp.BrixLibCpp;

public final class NoHostCheck {
    static native String run();

    public static void main(String[] args) {
        System.loadLibrary("zx_jni_check");
        if (BrixLibCpp.init() != 1) {
            System.err.println("FAILED: BrixLibCpp.init()");
            System.exit(1);
        }
        String failures = run();
        if (!failures.isEmpty()) {
            System.err.println("FAILED: " + failures);
            System.exit(1);
        }
        System.out.println("JNI bridge without the utility class: all checks passed");
    }
}
