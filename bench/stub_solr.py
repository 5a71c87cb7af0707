"""A Solr and a portal on 127.0.0.2 for the benchmarks: every search is
answered at once with French hits, a guide list, nothing else.

A query holding "gros" is answered with 5000 long hits (about 8 MB), one
holding "petit" with 20 (their titles begin with the query), any other with 1000. The moment each search request
reached the server (its request line, on time.monotonic_ns) is kept in
`arrivals`.
"""

import http.server
import json
import socketserver
import threading
import time
import urllib.parse

HOST = "127.0.0.2"
GUIDES = ["CONG", "PAIE", "TELE", "FORM", "ALLOC", "ASS"]
TYPES = ["Fiche pratique", "Note de service", "Circulaire", "Procédure", "Foire aux questions"]


def answer(start, hits=1000, filler="", title=""):
    docs = []
    for i in range(hits):
        docs.append({
            "id": f"h{i}",
            "soc_s": "Guide",
            "soc_short_s": GUIDES[i % 6],
            "ong_i": 1,
            "obj_typ_s": TYPES[(i // 6) % 5],
            "obj_typ_short_s": "FICHE",
            "obj_id_i": 100 + i,
            "obj_parent_id_i": 1000 + i,
            "obj_titr_t": title + f"Congés payés et rémunération : règles applicables au personnel, n° {i}",
            "dpub_dt": "2023-01-01T00:00:00Z",
            "rubrclas_t": "",
            "obj_cont_t": "Les congés payés sont acquis à raison de deux jours et demi ouvrables "
                          "par mois de travail effectif. L’employeur fixe l’ordre des départs "
                          "après avis du comité social et économique ; la durée du congé "
                          "principal ne peut excéder vingt-quatre jours ouvrables." + filler,
            "_version_": 1,
        })
    return {"responseHeader": {"status": 0},
            "response": {"numFound": hits, "start": start, "docs": docs if start == 0 else []}}


REFERENTIAL = {key: {"lib": f"Guide {key}", "logo": "", "color": color}
               for key, color in zip(GUIDES, ["#1E88E5", "#43A047", "#00897B",
                                              "#FB8C00", "#E53935", "#8E24AA"])}


arrivals = []
last_search = [""]  # the path of the newest search request


class Handler(http.server.BaseHTTPRequestHandler):
    # Kept alive, as a client's connection is: the request line is then read
    # the moment it arrives.
    protocol_version = "HTTP/1.1"

    def parse_request(self):
        if self.raw_requestline.startswith(b"GET /solr/"):
            arrivals.append(time.monotonic_ns())
            last_search[0] = self.raw_requestline.split()[1].decode()
        return super().parse_request()

    def do_GET(self):
        if self.path.startswith("/solr/"):
            start = 0
            query = ""
            for pair in self.path.partition("?")[2].split("&"):
                if pair.startswith("start="):
                    start = int(pair[6:] or 0)
                if pair.startswith("q="):
                    query = urllib.parse.unquote_plus(pair[2:])
            if "gros" in query:
                body = json.dumps(answer(start, 5000, " Le congé annuel" * 80)).encode()
            elif "petit" in query:
                body = json.dumps(answer(start, 20, title=query + " : ")).encode()
            else:
                body = json.dumps(answer(start)).encode()
        elif self.path.startswith("/passeuragents/"):
            body = json.dumps(REFERENTIAL).encode()
        else:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


def serve(port):
    server = Server((HOST, port), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


