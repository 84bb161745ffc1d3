package com.qorvaplay.jni;

import rvtest.Recorder;

/** Stand-in for the host's ad manager: records each call. */
public final class AdManager {
    private AdManager() {}

    public static void Init() { Recorder.record("Init"); }
    public static void SetBannerVisible(boolean visible) { Recorder.record("SetBannerVisible", visible); }
    public static void ShowVideo() { Recorder.record("ShowVideo"); }
    public static void ShowPrivacyPolicy() { Recorder.record("ShowPrivacyPolicy"); }
    public static boolean GetRewardedVideoAvailable() {
        Recorder.record("GetRewardedVideoAvailable");
        return Recorder.rewardedVideoAvailable;
    }
    public static boolean GetOfferWallAvailable() {
        Recorder.record("GetOfferWallAvailable");
        return Recorder.offerWallAvailable;
    }
    public static void ShowRewardedVideo() { Recorder.record("ShowRewardedVideo"); }
    public static void ShowOfferWall() { Recorder.record("ShowOfferWall"); }

    public static native void onRewarded(int amount);

    /** Reports a reward as the host would, on the calling thread. */
    public static void reward(int amount) { onRewarded(amount); }

    /** Reports a reward from a thread of the host's own, and waits for it. */
    public static void rewardFromWorker(int amount) throws InterruptedException {
        Thread t = new Thread(() -> onRewarded(amount), "ad-worker");
        t.start();
        t.join();
    }
}
