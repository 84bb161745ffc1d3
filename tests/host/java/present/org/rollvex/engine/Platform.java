package org.rollvex.engine;

import rvtest.Recorder;

/** Stand-in for the host's platform services. */
public final class Platform {
    private Platform() {}

    public static boolean openURL(String url) {
        Recorder.record("openURL", url);
        return Recorder.openUrlResult;
    }
}
