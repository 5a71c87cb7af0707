package org.orvet.stack;

import java.io.IOException;
import java.io.InputStream;
import java.io.UncheckedIOException;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.ServerSocket;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileVisitResult;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.SimpleFileVisitor;
import java.nio.file.attribute.BasicFileAttributes;
import java.time.Duration;
import java.util.List;
import java.util.concurrent.CountDownLatch;

/**
 * Plays on loopback the outside servers that the assistant talks to: a SolrCloud cluster holding
 * the collection orv2023 behind Basic authentication, and the portal / update server. Prints one
 * line "ready" on standard output once everything answers; stops cleanly on SIGTERM.
 */
public final class SampleStack {
  private static final List<String> CONFIGSET_FILES =
      List.of("schema.xml", "solrconfig.xml", "stopwords_fr.txt", "contractions_fr.txt");

  /** Held so that the level set on Jersey's java.util.logging logger is not collected away. */
  private static final java.util.logging.Logger JERSEY_LOG =
      java.util.logging.Logger.getLogger("org.glassfish.jersey");

  private final Options options;
  private final SolrStack solr = new SolrStack();
  private PortalServer portal;
  private Path home;
  private final Object stopLock = new Object();
  private boolean stopped;

  private SampleStack(Options options) {
    this.options = options;
  }

  public static void main(String[] args) {
    // Before any logger exists: our quiet configuration, and no log4j shutdown hook racing ours.
    System.setProperty("log4j2.configurationFile", "orvet-stack-log4j2.xml");
    System.setProperty("log4j2.shutdownHookEnabled", "false");
    System.setProperty("java.net.preferIPv4Stack", "true");
    JERSEY_LOG.setLevel(java.util.logging.Level.SEVERE);

    Options options;
    try {
      options = Options.parse(args);
    } catch (Options.UsageException e) {
      if (e.getMessage() == null) {
        System.out.println(Options.USAGE);
        System.exit(0);
      }
      System.err.println("sample-stack: " + e.getMessage());
      System.err.println(Options.USAGE);
      System.exit(2);
      return;
    }

    SampleStack stack = new SampleStack(options);
    Runtime.getRuntime().addShutdownHook(new Thread(stack::stop, "sample-stack-stop"));
    try {
      stack.start();
    } catch (Throwable e) {
      System.err.println("sample-stack: start failed: " + describe(e));
      System.exit(1);
    }
    System.out.println("ready");
    System.out.flush();
    try {
      new CountDownLatch(1).await(); // until SIGTERM / SIGINT runs the shutdown hook
    } catch (InterruptedException e) {
      Thread.currentThread().interrupt();
    }
  }

  private void start() throws Exception {
    EnvFile env;
    if (options.envFile != null) {
      env = EnvFile.read(options.envFile);
    } else {
      try (InputStream in = resourceStream("sample.env")) {
        env = EnvFile.read(in);
      }
    }
    String user = env.require("SOLR_USERNAME");
    String password = env.require("SOLR_PASSWORD");

    List<Integer> ports = List.of(options.solrPort, options.portalPort);
    for (int port : ports) {
      requireFreePort(port);
    }
    if (options.installer != null && !Files.isRegularFile(options.installer)) {
      throw new IllegalArgumentException("--installer: no such file " + options.installer);
    }

    home = Files.createTempDirectory("orvet-sample-stack-");
    Path conf = home.resolve("configset/conf");
    Files.createDirectories(conf);
    for (String name : CONFIGSET_FILES) {
      try (InputStream in = resourceStream("configset/conf/" + name)) {
        Files.copy(in, conf.resolve(name));
      }
    }
    byte[] documents = resourceBytes("data/documents.json");
    String referential = new String(resourceBytes("data/referentiel.json"), StandardCharsets.UTF_8);

    portal =
        new PortalServer(options.portalPort, referential, options.publishVersion, options.installer);
    portal.start();

    solr.start(home.resolve("cluster"), options.solrPort, options.nodes, user, password);
    solr.createCollection(conf, 2);
    solr.index(documents);

    selfCheck(user, password);
  }

  /** Everything the assistant relies on answers as it should, on every node. */
  private void selfCheck(String user, String password) throws Exception {
    String good = SolrStack.basic(user, password);
    String wrong = SolrStack.basic(user, password + "-wrong");
    long expected = -1;
    for (int port : solr.nodePorts()) {
      long found = solr.countAll(port, good);
      if (found <= 0 || (expected >= 0 && found != expected)) {
        throw new IllegalStateException(
            "the select handler on port " + port + " answered " + found + " documents");
      }
      expected = found;
      long anonymous = solr.countAll(port, null);
      long refused = solr.countAll(port, wrong);
      if (anonymous != -401 || refused != -401) {
        throw new IllegalStateException(
            "the select handler on port " + port + " does not refuse unauthenticated requests");
      }
    }
    HttpClient http = HttpClient.newBuilder().connectTimeout(Duration.ofSeconds(5)).build();
    HttpResponse<Void> manifest =
        http.send(
            HttpRequest.newBuilder(URI.create(portal.origin() + "/latest.json")).GET().build(),
            HttpResponse.BodyHandlers.discarding());
    if (manifest.statusCode() != 200) {
      throw new IllegalStateException("the portal answered " + manifest.statusCode());
    }
  }

  private void stop() {
    synchronized (stopLock) {
      if (stopped) {
        return;
      }
      stopped = true;
    }
    if (portal != null) {
      portal.close();
    }
    try {
      solr.close();
    } catch (Throwable e) {
      System.err.println("sample-stack: stopping Solr: " + describe(e));
    }
    if (home != null) {
      deleteTree(home);
    }
  }

  private static void requireFreePort(int port) {
    try (ServerSocket socket = new ServerSocket()) {
      socket.setReuseAddress(true);
      socket.bind(new InetSocketAddress(InetAddress.getByName("127.0.0.1"), port));
    } catch (IOException e) {
      throw new IllegalStateException("port 127.0.0.1:" + port + " is already in use");
    }
  }

  private static InputStream resourceStream(String name) throws IOException {
    InputStream in = SampleStack.class.getClassLoader().getResourceAsStream(name);
    if (in == null) {
      throw new IOException("missing resource " + name);
    }
    return in;
  }

  private static byte[] resourceBytes(String name) throws IOException {
    try (InputStream in = resourceStream(name)) {
      return in.readAllBytes();
    }
  }

  private static void deleteTree(Path root) {
    try {
      Files.walkFileTree(
          root,
          new SimpleFileVisitor<>() {
            @Override
            public FileVisitResult visitFile(Path file, BasicFileAttributes attrs)
                throws IOException {
              Files.deleteIfExists(file);
              return FileVisitResult.CONTINUE;
            }

            @Override
            public FileVisitResult postVisitDirectory(Path dir, IOException e) throws IOException {
              Files.deleteIfExists(dir);
              return FileVisitResult.CONTINUE;
            }
          });
    } catch (IOException | UncheckedIOException e) {
      System.err.println("sample-stack: could not delete " + root + ": " + e.getMessage());
    }
  }

  private static String describe(Throwable e) {
    StringBuilder text = new StringBuilder(String.valueOf(e.getMessage()));
    for (Throwable cause = e.getCause(); cause != null && cause != cause.getCause(); cause = cause.getCause()) {
      text.append(" (").append(cause.getClass().getSimpleName()).append(": ").append(cause.getMessage()).append(')');
    }
    for (Throwable s : e.getSuppressed()) {
      text.append(" [").append(s.getClass().getSimpleName()).append(": ").append(s.getMessage()).append(']');
    }
    return e.getClass().getSimpleName() + ": " + text;
  }
}
