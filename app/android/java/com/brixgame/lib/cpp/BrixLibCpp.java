// The platform library's Java face: about texts and menu actions the game asks for, and the
// natives through which the library hands the game its VM and its call-backs.
package com.brixgame.lib.cpp;

public final class BrixLibCpp {
    private BrixLibCpp() {}

    // Hands the game library this VM; 1 on success. Call once after loading the library.
    public static native int init();

    // Call-backs of the community services; they run on the thread that delivers them.
    public static native void onChallenge(int value);
    public static native void onDownloadDataSuccess(String data);
    public static native void onDownloadDataFailed(String error);

    // Run by menuExitAction(); the shell that hosts the game sets it (an activity finishes itself).
    public static volatile Runnable exitAction;
    // Run by menuMoreGameAction() with the page address; null leaves the button without effect.
    public static volatile java.util.function.Consumer<String> openPage;

    private static final String MORE_GAMES_PAGE = "";

    public static String aboutCompanyName() { return "Zarnex team"; }
    public static String aboutServiceCallNumber() { return "000-0000-0000"; }
    public static String aboutServiceMail() { return "support@zarnex.invalid"; }

    // Empty: no page for other games, so the title screen shows no button for it.
    public static String menuMoreGame() { return MORE_GAMES_PAGE; }

    public static void menuMoreGameAction() {
        java.util.function.Consumer<String> open = openPage;
        if (open != null && !MORE_GAMES_PAGE.isEmpty()) open.accept(MORE_GAMES_PAGE);
    }

    public static void menuExitAction() {
        Runnable exit = exitAction;
        if (exit != null) exit.run();
    }

    public static boolean menuIsStartGameNeedsMusic() { return true; }
    public static boolean menuIsBackToMainMenuNeedsConfirm() { return true; }
}
