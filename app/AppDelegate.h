// The application: what runs at launch, when the app goes to the background and when it comes back.
#pragma once

// The platform shell calls these on the main thread. The saved game is never written before the
// start-up screen has loaded it, and a return to the foreground keeps the daily-reward state that
// only lives in memory.
class AppDelegate {
public:
    // Frame interval, screen metrics, the game-state manager with its root scene, the start-up screen,
    // and the root scene as the director's first scene. False when the start-up screen could not be
    // built (nothing runs then).
    bool applicationDidFinishLaunching();
    // Pauses sound and the director, marks a running battle as interrupted and saves the game.
    void applicationDidEnterBackground();
    // Reads the interrupt marker back, reloads the saved game, resumes the director and sound.
    void applicationWillEnterForeground();

    bool isInBackground() const { return inBackground; }

private:
    bool inBackground = false;
};
