package com.qorvaplay.jni;

import rvtest.Recorder;

/** Stand-in for the host's game service: records each call. */
public final class LeaderBoard {
    private LeaderBoard() {}

    public static void SignInUser() { Recorder.record("SignInUser"); }
    public static void ShowAchievements() { Recorder.record("ShowAchievements"); }
    public static void ShowLeaderboard(String id) { Recorder.record("ShowLeaderboard", id); }
    public static void ReportScore(int score, String id) { Recorder.record("ReportScore", score, id); }
    public static void ReportAchievement(String id, float percent) {
        Recorder.record("ReportAchievement", id, percent);
    }
}
