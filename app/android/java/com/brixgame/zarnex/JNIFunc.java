// Device information and text measuring for the game library.
package com.brixgame.zarnex;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

public final class JNIFunc {
    private JNIFunc() {}

    // Total memory in bytes, from the kernel's table; the VM's own limit when that cannot be read.
    public static long getTotalMemory() {
        long kb = meminfoKb("MemTotal");
        return kb > 0 ? kb * 1024 : Runtime.getRuntime().maxMemory();
    }

    // Memory still available to applications, in bytes.
    public static long getAvailMemory() {
        long kb = meminfoKb("MemAvailable");
        if (kb < 0) kb = meminfoKb("MemFree");
        return kb > 0 ? kb * 1024 : Runtime.getRuntime().freeMemory();
    }

    // "<model>,<top frequency in kHz>,<cores>".
    public static String getCpuData() {
        String model = "unknown cpu";
        double bestMhz = 0;
        for (String line : readLines("/proc/cpuinfo")) {
            int colon = line.indexOf(':');
            if (colon < 0) continue;
            String key = line.substring(0, colon).trim();
            String value = line.substring(colon + 1).trim();
            if ((key.equals("model name") || key.equals("Hardware")) && model.equals("unknown cpu") && !value.isEmpty()) {
                model = value.replace(',', ' ');
            } else if (key.equals("cpu MHz")) {
                try {
                    bestMhz = Math.max(bestMhz, Double.parseDouble(value));
                } catch (NumberFormatException ignored) {
                    // not a number: the line is skipped
                }
            }
        }
        long khz = 0;
        for (int cpu = 0; cpu < 1024; cpu++) {
            Path p = Paths.get("/sys/devices/system/cpu/cpu" + cpu + "/cpufreq/cpuinfo_max_freq");
            if (!Files.exists(p)) {
                if (!Files.exists(Paths.get("/sys/devices/system/cpu/cpu" + cpu))) break;
                continue;
            }
            try {
                khz = Math.max(khz, Long.parseLong(new String(Files.readAllBytes(p), StandardCharsets.US_ASCII).trim()));
            } catch (IOException | NumberFormatException ignored) {
                // unreadable: other cores still count
            }
        }
        if (khz == 0) khz = Math.round(bestMhz * 1000);
        return model + "," + khz + "," + Runtime.getRuntime().availableProcessors();
    }

    // Contains the model name; here the system and the VM.
    public static String getDeviceSystemInfo() {
        return System.getProperty("os.name", "") + " " + System.getProperty("os.version", "") + " "
                + System.getProperty("os.arch", "") + "; " + System.getProperty("java.vm.name", "");
    }

    // Text sizes in pixels at the given font size: an estimate by character class, so that the
    // host needs no window system (a full-width character is one em, others about half of it).
    public static float getTextWidth(String text, float size) {
        if (text == null) return 0;
        float widest = 0;
        for (String line : text.split("\n", -1)) {
            float w = 0;
            for (int i = 0; i < line.length(); ) {
                int cp = line.codePointAt(i);
                w += isWide(cp) ? size : size * 0.55f;
                i += Character.charCount(cp);
            }
            widest = Math.max(widest, w);
        }
        return widest;
    }

    public static float getTextHeight(String text, float size) {
        if (text == null || text.isEmpty()) return 0;
        int lines = text.split("\n", -1).length;
        return lines * size * 1.2f;
    }

    private static boolean isWide(int cp) {
        Character.UnicodeScript script = Character.UnicodeScript.of(cp);
        return script == Character.UnicodeScript.HAN || script == Character.UnicodeScript.HIRAGANA
                || script == Character.UnicodeScript.KATAKANA || script == Character.UnicodeScript.HANGUL
                || (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x3000 && cp <= 0x303F);
    }

    private static long meminfoKb(String key) {
        for (String line : readLines("/proc/meminfo")) {
            if (!line.startsWith(key + ":")) continue;
            String[] parts = line.substring(key.length() + 1).trim().split("\\s+");
            try {
                return Long.parseLong(parts[0]);
            } catch (NumberFormatException e) {
                return -1;
            }
        }
        return -1;
    }

    private static java.util.List<String> readLines(String path) {
        try {
            return Files.readAllLines(Paths.get(path), StandardCharsets.UTF_8);
        } catch (IOException | RuntimeException e) {
            return java.util.Collections.emptyList();
        }
    }
}
