package rvtest;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/** What the stand-in host classes were asked to do, and the answers they give. */
public final class Recorder {
    private static final List<String> calls = new ArrayList<>();
    private static boolean recording = true;
    private static boolean throwNext = false;
    private static long callCount = 0;
    private static String lastThread = "";

    public static boolean rewardedVideoAvailable = false;
    public static boolean offerWallAvailable = false;
    public static boolean openUrlResult = false;

    private Recorder() {}

    /** Called by every host method: the method's name and its arguments. */
    public static synchronized void record(String method, Object... args) {
        callCount++;
        lastThread = Thread.currentThread().getName();
        if (recording) {
            StringBuilder b = new StringBuilder(method);
            for (Object a : args) {
                b.append('\u001f').append(a == null ? "\u0000<null>" : a.toString());
            }
            calls.add(b.toString());
        }
        if (throwNext) {
            throwNext = false;
            throw new IllegalStateException("host failure in " + method);
        }
    }

    /** Calls since the last take, U+001E between calls, U+001F between fields, as UTF-8. */
    public static synchronized byte[] take() {
        String all = String.join("\u001e", calls);
        calls.clear();
        return all.getBytes(StandardCharsets.UTF_8);
    }

    public static synchronized long callCount() { return callCount; }
    public static synchronized void setRecording(boolean on) { recording = on; }
    public static synchronized void throwOnNextCall() { throwNext = true; }
    public static synchronized String lastThread() { return lastThread; }

    public static void setAnswers(boolean rewarded, boolean offerWall, boolean openUrl) {
        rewardedVideoAvailable = rewarded;
        offerWallAvailable = offerWall;
        openUrlResult = openUrl;
    }

    /** The characters of a string as standard UTF-8. */
    public static byte[] utf8(String s) { return s.getBytes(StandardCharsets.UTF_8); }

    /** A text with characters that modified UTF-8 encodes differently. */
    public static String sampleText() { return "Gr\u00fc\u00dfe \u65e5\u672c \ud83d\ude00 \u0000 end"; }

    public static int liveThreads() { return Thread.activeCount(); }

    public static void load(String library) { System.load(library); }
}
