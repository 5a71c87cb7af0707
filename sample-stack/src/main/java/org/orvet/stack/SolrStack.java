package org.orvet.stack;

import java.net.URI;
import java.net.URLEncoder;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.security.SecureRandom;
import java.time.Duration;
import java.util.ArrayList;
import java.util.Base64;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import org.apache.solr.cloud.MiniSolrCloudCluster;
import org.apache.solr.common.cloud.SolrZkClient;
import org.apache.solr.common.util.Utils;
import org.apache.solr.embedded.JettyConfig;
import org.apache.solr.embedded.JettySolrRunner;
import org.apache.solr.security.Sha256AuthenticationProvider;

/**
 * A real SolrCloud cluster in this process: an embedded ZooKeeper and N Solr nodes on loopback,
 * Basic authentication from security.json, and the collection built from our configset.
 */
final class SolrStack implements AutoCloseable {
  static final String COLLECTION = "orv2023";
  /** Internal user that creates the collection and indexes; its password changes at each run. */
  private static final String ADMIN_USER = "orvet-stack-admin";

  private final HttpClient http =
      HttpClient.newBuilder().connectTimeout(Duration.ofSeconds(10)).build();
  private final String adminPassword;
  private final String adminAuth;
  private MiniSolrCloudCluster cluster;

  SolrStack() {
    byte[] secret = new byte[24];
    new SecureRandom().nextBytes(secret);
    adminPassword = Base64.getUrlEncoder().withoutPadding().encodeToString(secret);
    adminAuth = basic(ADMIN_USER, adminPassword);
  }

  static String basic(String user, String password) {
    return "Basic "
        + Base64.getEncoder()
            .encodeToString((user + ":" + password).getBytes(StandardCharsets.UTF_8));
  }

  /**
   * Starts ZooKeeper, installs security.json, starts the nodes (the first on {@code firstPort},
   * the others on free ports) and waits until every node is live.
   */
  void start(Path baseDir, int firstPort, int nodes, String user, String password)
      throws Exception {
    if (user.equals(ADMIN_USER)) {
      throw new IllegalArgumentException("SOLR_USERNAME may not be " + ADMIN_USER);
    }
    JettyConfig base =
        JettyConfig.builder().setContext("/solr").stopAtShutdown(false).withPortRetryTime(1).build();
    cluster =
        new MiniSolrCloudCluster(0, baseDir, MiniSolrCloudCluster.DEFAULT_CLOUD_SOLR_XML, base);

    try (SolrZkClient zk =
        new SolrZkClient.Builder()
            .withUrl(cluster.getZkServer().getZkHost())
            .withTimeout(30, TimeUnit.SECONDS)
            .build()) {
      zk.makePath(
          "/solr/security.json",
          securityJson(user, password).getBytes(StandardCharsets.UTF_8),
          true);
    }

    for (int i = 0; i < nodes; i++) {
      JettyConfig config =
          JettyConfig.builder(base).setPort(i == 0 ? firstPort : 0).build();
      cluster.startJettySolrRunner("node" + (i + 1), "/solr", config);
    }
    cluster.waitForAllNodes(120);
  }

  /** The security configuration: the assistant's user may search; our admin may do anything. */
  private String securityJson(String user, String password) {
    Map<String, Object> credentials = new LinkedHashMap<>();
    credentials.put(user, Sha256AuthenticationProvider.getSaltedHashedValue(password));
    credentials.put(ADMIN_USER, Sha256AuthenticationProvider.getSaltedHashedValue(adminPassword));

    Map<String, Object> authentication = new LinkedHashMap<>();
    authentication.put("class", "solr.BasicAuthPlugin");
    authentication.put("blockUnknown", true);
    authentication.put("realm", "orvet sample stack");
    authentication.put("forwardCredentials", false);
    authentication.put("credentials", credentials);

    Map<String, Object> authorization = new LinkedHashMap<>();
    authorization.put("class", "solr.RuleBasedAuthorizationPlugin");
    authorization.put(
        "permissions",
        List.of(
            Map.of("name", "read", "role", List.of("search", "admin")),
            Map.of("name", "all", "role", "admin")));
    authorization.put(
        "user-role", Map.of(user, List.of("search"), ADMIN_USER, List.of("admin")));

    Map<String, Object> security = new LinkedHashMap<>();
    security.put("authentication", authentication);
    security.put("authorization", authorization);
    return Utils.toJSONString(security);
  }

  /** Uploads the configset and creates the collection with two shards. */
  void createCollection(Path confDir, int shards) throws Exception {
    cluster.uploadConfigSet(confDir, COLLECTION);
    String query =
        "action=CREATE&name="
            + COLLECTION
            + "&collection.configName="
            + COLLECTION
            + "&numShards="
            + shards
            + "&replicationFactor=1&wt=json";
    HttpResponse<String> answer = adminGet("/admin/collections?" + query);
    if (answer.statusCode() != 200) {
      throw new IllegalStateException(
          "creating the collection failed with status " + answer.statusCode() + ": " + answer.body());
    }
    cluster.waitForActiveCollection(COLLECTION, 120, TimeUnit.SECONDS, shards, shards);
  }

  /** Indexes the documents (a JSON array of flat objects) and commits. */
  void index(byte[] documentsJson) throws Exception {
    HttpRequest request =
        HttpRequest.newBuilder(uri("/" + COLLECTION + "/update?commit=true&wt=json"))
            .header("Authorization", adminAuth)
            .header("Content-Type", "application/json; charset=utf-8")
            .timeout(Duration.ofSeconds(120))
            .POST(HttpRequest.BodyPublishers.ofByteArray(documentsJson))
            .build();
    HttpResponse<String> answer = http.send(request, HttpResponse.BodyHandlers.ofString());
    if (answer.statusCode() != 200) {
      throw new IllegalStateException(
          "indexing failed with status " + answer.statusCode() + ": " + answer.body());
    }
  }

  /** Number of documents that a search for everything finds, asked to one node with {@code auth}. */
  long countAll(int port, String auth) throws Exception {
    HttpRequest.Builder builder =
        HttpRequest.newBuilder(
                URI.create(
                    "http://127.0.0.1:"
                        + port
                        + "/solr/"
                        + COLLECTION
                        + "/select?q="
                        + URLEncoder.encode("*:*", StandardCharsets.UTF_8)
                        + "&rows=0&wt=json"))
            .timeout(Duration.ofSeconds(60))
            .GET();
    if (auth != null) {
      builder.header("Authorization", auth);
    }
    HttpResponse<String> answer = http.send(builder.build(), HttpResponse.BodyHandlers.ofString());
    if (answer.statusCode() != 200) {
      return -answer.statusCode();
    }
    @SuppressWarnings("unchecked")
    Map<String, Object> json = (Map<String, Object>) Utils.fromJSONString(answer.body());
    @SuppressWarnings("unchecked")
    Map<String, Object> response = (Map<String, Object>) json.get("response");
    return ((Number) response.get("numFound")).longValue();
  }

  List<Integer> nodePorts() {
    List<Integer> ports = new ArrayList<>();
    for (JettySolrRunner jetty : cluster.getJettySolrRunners()) {
      ports.add(jetty.getLocalPort());
    }
    return ports;
  }

  private URI uri(String pathAndQuery) {
    return URI.create(
        "http://127.0.0.1:" + cluster.getJettySolrRunner(0).getLocalPort() + "/solr" + pathAndQuery);
  }

  private HttpResponse<String> adminGet(String pathAndQuery) throws Exception {
    HttpRequest request =
        HttpRequest.newBuilder(uri(pathAndQuery))
            .header("Authorization", adminAuth)
            .timeout(Duration.ofSeconds(180))
            .GET()
            .build();
    return http.send(request, HttpResponse.BodyHandlers.ofString());
  }

  @Override
  public void close() throws Exception {
    if (cluster != null) {
      MiniSolrCloudCluster c = cluster;
      cluster = null;
      c.shutdown();
    }
  }
}
