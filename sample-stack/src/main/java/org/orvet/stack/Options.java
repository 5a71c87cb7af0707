package org.orvet.stack;

import java.nio.file.Path;

/** Command-line options of the stack. */
final class Options {
  int solrPort = 8983;
  int portalPort = 8984;
  int nodes = 2;
  Path envFile;
  String publishVersion = "1.0.0";
  Path installer;

  static final String USAGE =
      String.join(
          "\n",
          "usage: sample-stack [options]",
          "  --solr-port N          port of the first Solr node (default 8983)",
          "  --portal-port N        port of the portal and update server (default 8984)",
          "  --nodes N              number of Solr nodes (default 2)",
          "  --env FILE             environment file with SOLR_USERNAME and SOLR_PASSWORD",
          "                         (default: the bundled sample.env)",
          "  --publish-version V    version announced by /latest.json (default 1.0.0)",
          "  --installer FILE       file served as /downloads/update_installer.exe");

  static Options parse(String[] args) {
    Options o = new Options();
    for (int i = 0; i < args.length; i++) {
      String arg = args[i];
      String value = null;
      int eq = arg.indexOf('=');
      if (arg.startsWith("--") && eq > 0) {
        value = arg.substring(eq + 1);
        arg = arg.substring(0, eq);
      }
      if (arg.equals("-h") || arg.equals("--help")) {
        throw new UsageException(null);
      }
      if (value == null) {
        if (i + 1 >= args.length) {
          throw new UsageException("missing value after " + arg);
        }
        value = args[++i];
      }
      switch (arg) {
        case "--solr-port" -> o.solrPort = port(arg, value);
        case "--portal-port" -> o.portalPort = port(arg, value);
        case "--nodes" -> {
          o.nodes = integer(arg, value);
          if (o.nodes < 1 || o.nodes > 4) {
            throw new UsageException("--nodes must be between 1 and 4");
          }
        }
        case "--env" -> o.envFile = Path.of(value);
        case "--publish-version" -> {
          if (value.isBlank()) {
            throw new UsageException("--publish-version needs a version");
          }
          o.publishVersion = value;
        }
        case "--installer" -> o.installer = Path.of(value);
        default -> throw new UsageException("unknown option " + arg);
      }
    }
    if (o.solrPort == o.portalPort) {
      throw new UsageException("--solr-port and --portal-port must differ");
    }
    return o;
  }

  private static int integer(String option, String value) {
    try {
      return Integer.parseInt(value);
    } catch (NumberFormatException e) {
      throw new UsageException(option + " needs a number, not " + value);
    }
  }

  private static int port(String option, String value) {
    int port = integer(option, value);
    if (port < 1 || port > 65535) {
      throw new UsageException(option + " must be a port number");
    }
    return port;
  }

  static final class UsageException extends RuntimeException {
    UsageException(String message) {
      super(message);
    }
  }
}
