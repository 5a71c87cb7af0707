package org.orvet.stack;

import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.Map;

/**
 * The environment file, read the way the assistant reads its own: KEY=VALUE lines, blank lines
 * and lines starting with '#' ignored, whitespace trimmed around keys and values, and one pair of
 * matching single or double quotes around a value removed.
 */
final class EnvFile {
  private final Map<String, String> values;

  private EnvFile(Map<String, String> values) {
    this.values = values;
  }

  static EnvFile read(Path file) throws IOException {
    return parse(Files.readString(file, StandardCharsets.UTF_8));
  }

  static EnvFile read(InputStream in) throws IOException {
    return parse(new String(in.readAllBytes(), StandardCharsets.UTF_8));
  }

  static EnvFile parse(String text) {
    Map<String, String> values = new LinkedHashMap<>();
    if (text.startsWith("\uFEFF")) {
      text = text.substring(1);
    }
    for (String raw : text.split("\r\n|\r|\n", -1)) {
      String line = raw.strip();
      if (line.isEmpty() || line.startsWith("#")) {
        continue;
      }
      int eq = line.indexOf('=');
      if (eq <= 0) {
        continue;
      }
      String key = line.substring(0, eq).strip();
      String value = line.substring(eq + 1).strip();
      if (value.length() >= 2) {
        char first = value.charAt(0);
        char last = value.charAt(value.length() - 1);
        if ((first == '"' || first == '\'') && first == last) {
          value = value.substring(1, value.length() - 1);
        }
      }
      if (!key.isEmpty()) {
        values.put(key, value);
      }
    }
    return new EnvFile(values);
  }

  /** The value of {@code key}; fails with a message naming the key (never its value). */
  String require(String key) {
    String value = values.get(key);
    if (value == null || value.isEmpty()) {
      throw new IllegalArgumentException("the environment file has no " + key);
    }
    return value;
  }
}
