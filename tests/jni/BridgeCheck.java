// Drives the JNI bridge on the desktop JVM: the VM handed over, answers travelling both ways,
// defaults for what the Java side lacks, and back-key posts from Java threads delivered one per frame.
package zxtest;

import com.brixgame.lib.cpp.BrixLibCpp;
import com.brixgame.zarnex.JNIFunc;
import com.brixgame.zarnex.Zarnex;

public final class BridgeCheck {
    static native String beforeInit();
    static native boolean vmStored();
    static native long totalMemory();
    static native long leftMemory();
    static native String cpuData();
    static native String deviceInfo();
    static native float textWidth(String text, float size);
    static native float textHeight(String text, float size);
    static native String aboutTexts();
    static native String menuAnswers();
    static native String defaults();
    static native String cpuDataFromNativeThread();
    static native int cpuFeatures();
    static native void installBackKeyHandler();
    static native String runFrames(int frames);
    static native void dropBackKeyHandler();
    static native void installCommunityHooks();
    static native String communityRecord();

    private static int failures = 0;

    private static void check(boolean ok, String what) {
        if (!ok) {
            failures++;
            System.err.println("FAILED: " + what);
        }
    }

    private static void same(Object expected, Object actual, String what) {
        check(expected.equals(actual), what + ": expected <" + expected + "> got <" + actual + ">");
    }

    public static void main(String[] args) throws Exception {
        System.loadLibrary("zx_jni_check");

        String early = beforeInit();
        check(early.isEmpty(), "before init: " + early);

        same(1, BrixLibCpp.init(), "BrixLibCpp.init()");
        check(vmStored(), "the VM is stored");

        // JNIFunc answers reach the native side unchanged.
        same(JNIFunc.getTotalMemory(), totalMemory(), "total memory");
        check(totalMemory() > 64L * 1024 * 1024, "total memory plausible");
        long left = leftMemory();
        check(left > 0 && left <= totalMemory(), "left memory plausible: " + left);
        same(JNIFunc.getCpuData(), cpuData(), "cpu data");
        same(JNIFunc.getDeviceSystemInfo(), deviceInfo(), "device info");
        same(JNIFunc.getTextWidth("水晶 x12", 24f), textWidth("水晶 x12", 24f), "text width");
        same(JNIFunc.getTextHeight("a\nb", 30f), textHeight("a\nb", 30f), "text height");
        same(0f, textWidth(null, 24f), "absent text measures as empty");
        same(JNIFunc.getCpuData(), cpuDataFromNativeThread(), "cpu data from a native thread");
        String arch = System.getProperty("os.arch", "");
        if (!arch.startsWith("arm") && !arch.startsWith("aarch")) same(3, cpuFeatures(), "cpu features off ARM");

        // BrixLibCpp's answers and actions.
        same(BrixLibCpp.aboutCompanyName() + "|" + BrixLibCpp.aboutServiceCallNumber() + "|"
                + BrixLibCpp.aboutServiceMail() + "|" + BrixLibCpp.menuMoreGame(), aboutTexts(), "about texts");
        final int[] exits = {0};
        BrixLibCpp.exitAction = () -> exits[0]++;
        int dialogsBefore = Zarnex.exitDialogRequests();
        same("music,confirm", menuAnswers(), "menu answers");
        same(1, exits[0], "menuExitAction reached Java");
        same(dialogsBefore + 1, Zarnex.exitDialogRequests(), "addExitDialog reached Java");

        String missing = defaults();
        check(missing.isEmpty(), "defaults for missing methods: " + missing);

        // Back key: posts from two Java threads, at most one delivered per frame, none lost.
        installBackKeyHandler();
        final Zarnex activity = new Zarnex();
        Thread a = new Thread(() -> { for (int i = 0; i < 50; i++) activity.onkeyBackCall(4); });
        Thread b = new Thread(() -> { for (int i = 0; i < 50; i++) activity.onkeyBackCall(4); });
        a.start();
        b.start();
        a.join();
        b.join();
        String frames = runFrames(102);
        String[] perFrame = frames.split(";", -1);
        same(102, perFrame.length, "frames run");
        int delivered = 0;
        for (int i = 0; i < perFrame.length; i++) {
            if (i < 100) same("1", perFrame[i], "frame " + i + " delivers one back key");
            else same("", perFrame[i], "frame " + i + " after the queue ran dry");
            delivered += perFrame[i].length();
        }
        same(100, delivered, "back keys delivered");

        // Two posts in one frame arrive in the two following frames.
        activity.onkeyBackCall(4);
        activity.onkeyBackCall(4);
        same("1;1;", runFrames(3), "two posts, two frames");

        // After the owner is gone, a post is dropped.
        dropBackKeyHandler();
        activity.onkeyBackCall(4);
        same(";", runFrames(2), "post after clean-up");

        // Community call-backs run on the calling Java thread.
        installCommunityHooks();
        Thread c = new Thread(() -> {
            BrixLibCpp.onChallenge(7);
            BrixLibCpp.onDownloadDataSuccess("save-blob");
            BrixLibCpp.onDownloadDataFailed(null);
        });
        c.start();
        c.join();
        same("challenge:7,ok:save-blob,failed:", communityRecord(), "community call-backs");

        if (failures > 0) {
            System.err.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("JNI bridge: all checks passed");
    }
}
