package org.rollvex.engine;

import rvtest.Recorder;

/** A host whose alert class has a "show" of another signature (no neutral button). */
public final class AlertView {
    private AlertView() {}

    public static void show(String title, String message, String negative, String positive) {
        Recorder.record("show(4)");
    }
}
