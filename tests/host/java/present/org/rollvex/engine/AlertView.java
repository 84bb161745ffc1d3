package org.rollvex.engine;

import rvtest.Recorder;

/** Stand-in for the host's alert dialogs: records each dialog, presses buttons on request. */
public final class AlertView {
    private AlertView() {}

    public static void show(String title, String message, String negative, String positive,
                            String neutral) {
        Recorder.record("show", title, message, negative, positive, neutral);
    }

    static native void onNegative();
    static native void onNeutral();
    static native void onPositive();

    /** Presses a button the way the host does: "negative", "neutral" or "positive". */
    public static void press(String button) {
        switch (button) {
            case "negative": onNegative(); break;
            case "neutral": onNeutral(); break;
            case "positive": onPositive(); break;
            default: throw new IllegalArgumentException(button);
        }
    }
}
