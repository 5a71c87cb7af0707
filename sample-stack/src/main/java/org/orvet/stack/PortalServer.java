package org.orvet.stack;

import com.sun.net.httpserver.Headers;
import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpServer;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.URLDecoder;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Map;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.regex.Pattern;
import org.apache.solr.common.util.Utils;

/**
 * The portal's server and the update server on loopback: the category referential, the guides'
 * logos, the document and advanced-search pages, the update manifest and the installer.
 */
final class PortalServer implements AutoCloseable {
  static final String REFERENTIAL_PATH = "/passeuragents/referentiel_socles.php";
  private static final String DEFAULT_ORIGIN = "http://127.0.0.1:8984";
  private static final Pattern LOGO = Pattern.compile("/logos/([A-Za-z0-9_-]{1,32})\\.svg");
  private static final String JSON = "application/json; charset=utf-8";
  private static final String HTML = "text/html; charset=utf-8";

  private final int port;
  private final String origin;
  private final byte[] referential;
  private final Map<String, Object> guides;
  private final byte[] manifest;
  private final Path installer;
  private HttpServer server;
  private ExecutorService executor;

  PortalServer(int port, String referentialJson, String publishVersion, Path installer) {
    this.port = port;
    this.origin = "http://127.0.0.1:" + port;
    // The data file names the default port; the logos follow the port we really use.
    String text = referentialJson.replace(DEFAULT_ORIGIN + "/", origin + "/");
    this.referential = text.getBytes(StandardCharsets.UTF_8);
    @SuppressWarnings("unchecked")
    Map<String, Object> parsed = (Map<String, Object>) Utils.fromJSONString(text);
    this.guides = parsed;
    this.manifest =
        ("{\"version\": "
                + jsonString(publishVersion)
                + ", \"url\": "
                + jsonString(origin + "/downloads/update_installer.exe")
                + "}\n")
            .getBytes(StandardCharsets.UTF_8);
    this.installer = installer;
  }

  void start() throws IOException {
    server = HttpServer.create(new InetSocketAddress(InetAddress.getByName("127.0.0.1"), port), 50);
    executor = Executors.newFixedThreadPool(4, r -> {
      Thread t = new Thread(r, "portal-http");
      t.setDaemon(true);
      return t;
    });
    server.setExecutor(executor);
    server.createContext("/", this::handle);
    server.start();
  }

  private void handle(HttpExchange exchange) throws IOException {
    try (exchange) {
      String method = exchange.getRequestMethod();
      String path = exchange.getRequestURI().getRawPath();
      if (!method.equals("GET") && !method.equals("HEAD")) {
        exchange.getResponseHeaders().set("Allow", "GET, HEAD");
        send(exchange, 405, "text/plain; charset=utf-8", "Méthode non autorisée\n".getBytes(StandardCharsets.UTF_8));
        return;
      }
      var logo = LOGO.matcher(path);
      if (path.equals(REFERENTIAL_PATH)) {
        send(exchange, 200, JSON, referential);
      } else if (logo.matches()) {
        byte[] svg = resource("logos/" + logo.group(1) + ".svg");
        if (svg == null) {
          notFound(exchange);
        } else {
          send(exchange, 200, "image/svg+xml", svg);
        }
      } else if (path.equals("/soc_c_v2_6/")) {
        send(exchange, 200, HTML, documentPage(exchange.getRequestURI().getRawQuery()));
      } else if (path.equals("/les_socles2022/")) {
        send(exchange, 200, HTML, resource("portal/recherche.html"));
      } else if (path.equals("/latest.json")) {
        exchange.getResponseHeaders().set("Cache-Control", "no-store");
        send(exchange, 200, JSON, manifest);
      } else if (path.equals("/downloads/update_installer.exe")) {
        sendInstaller(exchange);
      } else {
        notFound(exchange);
      }
    }
  }

  /** The document page: the guide comes from the query, the document from the fragment. */
  private byte[] documentPage(String rawQuery) throws IOException {
    String soc = queryParameter(rawQuery, "soc");
    String template = new String(resource("portal/document.html"), StandardCharsets.UTF_8);
    String label = "Guide inconnu du r&eacute;f&eacute;rentiel";
    if (soc == null || soc.isEmpty()) {
      label = "Aucun guide indiqu&eacute;";
    } else if (guides.get(soc) instanceof Map<?, ?> guide && guide.get("lib") instanceof String lib) {
      // Labels are our own data, written with HTML character references on purpose.
      label = lib;
    }
    String page =
        template
            .replace("{{SOC}}", escape(soc == null ? "" : soc))
            .replace("{{SOC_LABEL}}", label);
    return page.getBytes(StandardCharsets.UTF_8);
  }

  private void sendInstaller(HttpExchange exchange) throws IOException {
    if (installer == null || !Files.isRegularFile(installer)) {
      notFound(exchange);
      return;
    }
    long size = Files.size(installer);
    Headers headers = exchange.getResponseHeaders();
    headers.set("Content-Type", "application/octet-stream");
    headers.set("Content-Disposition", "attachment; filename=\"update_installer.exe\"");
    if (exchange.getRequestMethod().equals("HEAD")) {
      headers.set("Content-Length", Long.toString(size));
      exchange.sendResponseHeaders(200, -1);
      return;
    }
    exchange.sendResponseHeaders(200, size == 0 ? -1 : size);
    try (InputStream in = Files.newInputStream(installer);
        OutputStream out = exchange.getResponseBody()) {
      in.transferTo(out);
    }
  }

  private static void notFound(HttpExchange exchange) throws IOException {
    send(exchange, 404, "text/plain; charset=utf-8", "Page introuvable\n".getBytes(StandardCharsets.UTF_8));
  }

  private static void send(HttpExchange exchange, int status, String type, byte[] body)
      throws IOException {
    exchange.getResponseHeaders().set("Content-Type", type);
    if (exchange.getRequestMethod().equals("HEAD")) {
      exchange.getResponseHeaders().set("Content-Length", Integer.toString(body.length));
      exchange.sendResponseHeaders(status, -1);
      return;
    }
    exchange.sendResponseHeaders(status, body.length == 0 ? -1 : body.length);
    try (OutputStream out = exchange.getResponseBody()) {
      out.write(body);
    }
  }

  private static byte[] resource(String name) throws IOException {
    try (InputStream in = PortalServer.class.getClassLoader().getResourceAsStream(name)) {
      return in == null ? null : in.readAllBytes();
    }
  }

  static String queryParameter(String rawQuery, String name) {
    if (rawQuery == null) {
      return null;
    }
    for (String pair : rawQuery.split("&")) {
      int eq = pair.indexOf('=');
      String key = eq < 0 ? pair : pair.substring(0, eq);
      if (decode(key).equals(name)) {
        return eq < 0 ? "" : decode(pair.substring(eq + 1));
      }
    }
    return null;
  }

  private static String decode(String text) {
    try {
      return URLDecoder.decode(text, StandardCharsets.UTF_8);
    } catch (IllegalArgumentException e) {
      return text;
    }
  }

  static String escape(String text) {
    StringBuilder out = new StringBuilder(text.length());
    for (char c : text.toCharArray()) {
      switch (c) {
        case '&' -> out.append("&amp;");
        case '<' -> out.append("&lt;");
        case '>' -> out.append("&gt;");
        case '"' -> out.append("&quot;");
        case '\'' -> out.append("&#39;");
        default -> out.append(c);
      }
    }
    return out.toString();
  }

  private static String jsonString(String text) {
    return Utils.toJSONString(text);
  }

  String origin() {
    return origin;
  }

  @Override
  public void close() {
    if (server != null) {
      server.stop(0);
      server = null;
    }
    if (executor != null) {
      executor.shutdownNow();
      executor = null;
    }
  }
}
