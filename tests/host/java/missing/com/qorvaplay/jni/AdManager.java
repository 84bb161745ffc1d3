package com.qorvaplay.jni;

import rvtest.Recorder;

/**
 * A host whose ad manager lacks most methods: only Init matches; the banner switch and the
 * offer-wall query exist with other signatures; everything else is absent.
 */
public final class AdManager {
    private AdManager() {}

    public static void Init() { Recorder.record("Init"); }
    public static void SetBannerVisible(int visible) { Recorder.record("SetBannerVisible(int)"); }
    public static int GetOfferWallAvailable() {
        Recorder.record("GetOfferWallAvailable(int)");
        return 1;
    }
}
