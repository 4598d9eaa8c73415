// The game's activity as the library sees it: the back key goes in, the exit dialog comes out.
package com.brixgame.zarnex;

public class Zarnex {
    // Posts the back key to the game thread; safe from any thread.
    public native void onkeyBackCall(int keyCode);

    // Shown by the shell that hosts the game; counted here so a host without a dialog can see it.
    public static volatile Runnable exitDialog;
    private static final java.util.concurrent.atomic.AtomicInteger exitDialogRequests =
            new java.util.concurrent.atomic.AtomicInteger();

    public static void addExitDialog() {
        exitDialogRequests.incrementAndGet();
        Runnable dialog = exitDialog;
        if (dialog != null) dialog.run();
    }

    public static int exitDialogRequests() { return exitDialogRequests.get(); }
}
