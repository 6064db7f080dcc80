#!/usr/bin/env python3
"""A small HTTP(S) server of ours for the download tests and the offline demo.

It listens on the loopback interface only and stops by itself after --lifetime
seconds. With --state DIR it writes DIR/server.ini (the ports it listens on) and
DIR/server.pid; --daemon returns as soon as the ports are open.

  testserver.py --state DIR [--daemon] [--lifetime S] [--http-port P]
                [--https-port P --cert C --key K] [--oldtls-port P] [--silent-port P]
                [--tls NAME=CERT,KEY ...] [--serve /url/path=FILE ...]
  testserver.py --stop DIR

Paths it answers (besides --serve files):
  /ok                       200, a short text
  /bytes/N                  200, N bytes with a Content-Length
  /bytes-undeclared/N       200, N bytes without a Content-Length
  /declared/N               200 declaring N bytes, then 16 bytes and the end
  /status/CODE              that status code with its standard reason phrase
  /empty                    200 with an empty body
  /redirect/N/TAG           302 to /redirect/N-1/TAG ... /redirect/0/TAG answers 200
  /endless                  200 and a body that never ends (until the client leaves)
  /slow/MS                  200 after MS milliseconds
  /slow/MS/REST             the answer for /REST, after MS milliseconds
  /paced/MS/REST            the answer for /REST, its body sent in 20 pieces over MS milliseconds
  /undeclared/REST          the answer for /REST without a Content-Length
  /to/NAME/REST             302 to /REST on the TLS listener NAME, a --tls one or
                            "https" (https://localhost)
  /cookie/set               302 with a cookie to /cookie/check
  /cookie/check             200, the Cookie header received (or "no cookie")
  /echo/user-agent          200, the User-Agent header received
  /_log                     the paths requested so far, one a line

Hostile answers, for the download's error handling; any path below them gives
the same answer, so a program that appends its own path can be pointed at them:
  /hostile/longer-body      declares 1000 bytes and sends 2000
  /hostile/shorter-body     declares 100000 bytes, sends 1000 and closes
  /hostile/declared/N       declares N bytes (any size) and then sends nothing
                            (holds the connection up to HOSTILE_HOLD_SECONDS)
  /hostile/endless          200 and a body that never ends (as /endless)
  /hostile/redirect-loop    302 to itself
  /hostile/to-http          302 to /after-https (404) on the plain HTTP listener
  /hostile/huge-header      a header line of 1 MB, then a short body
  /hostile/bad-chunks       a chunked body whose chunk sizes are not numbers
  /hostile/short-chunk      a chunk of 64 KiB announced, 14 bytes sent, then the end
The --silent-port listener accepts connections and never reads or answers; each
--tls listener serves the routes above over TLS with a certificate of its own
(an expired one, say), on a free port that server.ini lists under its NAME.
"""
import argparse
import http.server
import os
import signal
import socket
import socketserver
import ssl
import sys
import threading
import time
import warnings

LOOPBACK = "127.0.0.1"
ENDLESS_LIMIT_SECONDS = 600  # an endless body still ends, should a client never leave
HOSTILE_HOLD_SECONDS = 60  # how long a hostile answer or the silent listener holds a connection


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "QuillTestServer/1.0"
    served_files = {}
    http_port = 0
    tls_ports = {}  # the --tls listeners' ports by name
    log_lock = threading.Lock()
    request_log = []

    def log_message(self, format, *args):  # quiet: the tests read /_log instead
        pass

    pace_seconds = 0  # set by /paced/: the body is spread over this time
    undeclared = False  # set by /undeclared/: no Content-Length

    def send_body(self, body, code=200, content_type="application/octet-stream", declared=True):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        if declared and not self.undeclared:
            self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        if not self.pace_seconds:
            self.wfile.write(body)
            return
        pieces = 20
        for i in range(pieces):
            self.wfile.write(body[len(body) * i // pieces:len(body) * (i + 1) // pieces])
            self.wfile.flush()
            time.sleep(self.pace_seconds / pieces)

    def redirect(self, location, cookie=None):
        self.send_response(302)
        self.send_header("Location", location)
        if cookie:
            self.send_header("Set-Cookie", cookie)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if path != "/_log":
            with Handler.log_lock:
                Handler.request_log.append(path)
        parts = [p for p in path.split("/") if p]
        try:
            self.route(path, parts)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass

    def route(self, path, parts):
        if path in Handler.served_files:
            with open(Handler.served_files[path], "rb") as f:
                self.send_body(f.read())
        elif path == "/ok":
            self.send_body(b"Hello from the test server\n", content_type="text/plain")
        elif len(parts) == 2 and parts[0] in ("bytes", "bytes-undeclared") and parts[1].isdigit():
            self.send_body(pattern(int(parts[1])), declared=parts[0] == "bytes")
        elif len(parts) == 2 and parts[0] == "declared" and parts[1].isdigit():
            self.send_response(200)
            self.send_header("Content-Length", parts[1])
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(pattern(16))
        elif len(parts) == 2 and parts[0] == "status" and parts[1].isdigit():
            self.send_body(b"status page\n", code=int(parts[1]), content_type="text/plain")
        elif path == "/empty":
            self.send_body(b"")
        elif len(parts) == 3 and parts[0] == "redirect" and parts[1].isdigit():
            left = int(parts[1])
            if left == 0:
                self.send_body(b"end of chain " + parts[2].encode() + b"\n", content_type="text/plain")
            else:
                self.redirect("/redirect/%d/%s" % (left - 1, parts[2]))
        elif path == "/endless":
            self.endless()
        elif len(parts) == 2 and parts[0] == "slow" and parts[1].isdigit():
            time.sleep(int(parts[1]) / 1000)
            self.send_body(b"late\n", content_type="text/plain")
        elif len(parts) > 2 and parts[0] == "slow" and parts[1].isdigit():
            time.sleep(int(parts[1]) / 1000)
            self.route("/" + "/".join(parts[2:]), parts[2:])
        elif len(parts) > 2 and parts[0] == "paced" and parts[1].isdigit():
            self.pace_seconds = int(parts[1]) / 1000
            self.route("/" + "/".join(parts[2:]), parts[2:])
        elif len(parts) > 2 and parts[0] == "to" and parts[1] in Handler.tls_ports:
            self.redirect("https://localhost:%d/%s" % (Handler.tls_ports[parts[1]], "/".join(parts[2:])))
        elif len(parts) > 1 and parts[0] == "undeclared":
            self.undeclared = True
            self.route("/" + "/".join(parts[1:]), parts[1:])
        elif path == "/cookie/set":
            self.redirect("/cookie/check", cookie="quill=1; Path=/")
        elif path == "/cookie/check":
            self.send_body((self.headers.get("Cookie") or "no cookie").encode(), content_type="text/plain")
        elif path == "/echo/user-agent":
            self.send_body((self.headers.get("User-Agent") or "").encode(), content_type="text/plain")
        elif len(parts) >= 2 and parts[0] == "hostile":
            self.hostile(parts[1:])
        elif path == "/_log":
            with Handler.log_lock:
                text = "".join(p + "\n" for p in Handler.request_log)
            self.send_body(text.encode(), content_type="text/plain")
        else:
            self.send_error(404)

    def hostile(self, parts):
        kind = parts[0]
        if kind == "longer-body":
            self.send_head(200, {"Content-Length": "1000"})
            self.wfile.write(pattern(2000))
        elif kind == "shorter-body":
            self.send_head(200, {"Content-Length": "100000"})
            self.wfile.write(pattern(1000))
        elif kind == "declared" and len(parts) >= 2 and parts[1].isdigit():
            self.send_head(200, {"Content-Length": parts[1]})
            self.wfile.flush()
            time.sleep(HOSTILE_HOLD_SECONDS)
        elif kind == "endless":
            self.endless()
        elif kind == "redirect-loop":
            self.redirect(self.path)
        elif kind == "to-http":
            self.redirect("http://127.0.0.1:%d/after-https" % Handler.http_port)
        elif kind == "huge-header":
            self.send_head(200, {"X-Huge": "x" * (1024 * 1024), "Content-Length": "3"})
            self.wfile.write(b"end")
        elif kind == "bad-chunks":
            self.protocol_version = "HTTP/1.1"  # chunks belong to HTTP/1.1
            self.send_head(200, {"Transfer-Encoding": "chunked"})
            self.wfile.write(b"zz\r\nsome data\r\n-5\r\nmore\r\n0\r\n\r\n")
        elif kind == "short-chunk":
            self.protocol_version = "HTTP/1.1"
            self.send_head(200, {"Transfer-Encoding": "chunked"})
            self.wfile.write(b"10000\r\nonly this much")
        else:
            self.send_error(404)

    def send_head(self, code, headers):
        self.send_response(code)
        self.send_header("Content-Type", "application/octet-stream")
        for name, value in headers.items():
            self.send_header(name, value)
        self.send_header("Connection", "close")
        self.end_headers()

    def endless(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Connection", "close")
        self.end_headers()
        block = pattern(256 * 1024)
        deadline = time.monotonic() + ENDLESS_LIMIT_SECONDS
        while time.monotonic() < deadline:
            self.wfile.write(block)


def pattern(size):
    unit = bytes(range(256))
    return (unit * (size // 256 + 1))[:size]


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def make_server(port, context=None):
    server = Server((LOOPBACK, port), Handler)
    if context:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    return server


def silent_listener(port):
    """Accepts connections and never reads from them or answers."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((LOOPBACK, port))
    listener.listen(16)

    def hold(conn):
        time.sleep(HOSTILE_HOLD_SECONDS)
        conn.close()

    def serve():
        while True:
            conn, _ = listener.accept()
            threading.Thread(target=hold, args=(conn,), daemon=True).start()

    return listener, serve


def tls_context(cert, key, old_only):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    if old_only:
        # OpenSSL 3 refuses TLS 1.0 and 1.1 below security level 0.
        context.set_ciphers("DEFAULT:@SECLEVEL=0")
        with warnings.catch_warnings():  # deprecated protocols are the point here
            warnings.simplefilter("ignore", DeprecationWarning)
            context.minimum_version = ssl.TLSVersion.TLSv1
            context.maximum_version = ssl.TLSVersion.TLSv1_1
    else:
        context.minimum_version = ssl.TLSVersion.TLSv1_2
    return context


def stop(state):
    pid_file = os.path.join(state, "server.pid")
    try:
        with open(pid_file) as f:
            pid = int(f.read().strip())
    except (OSError, ValueError):
        return 0
    # Only a server of ours: the pid may have been reused since.
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            ours = b"testserver.py" in f.read()
    except OSError:
        ours = False
    if ours:
        os.kill(pid, signal.SIGTERM)
    os.remove(pid_file)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--state", help="folder for server.ini and server.pid")
    parser.add_argument("--stop", metavar="STATE", help="stop the server whose state folder this is")
    parser.add_argument("--daemon", action="store_true", help="run in the background")
    parser.add_argument("--lifetime", type=float, default=600, help="seconds until the server stops (default 600)")
    parser.add_argument("--http-port", type=int, default=0)
    parser.add_argument("--https-port", type=int, default=None)
    parser.add_argument("--oldtls-port", type=int, default=None)
    parser.add_argument("--silent-port", type=int, default=None)
    parser.add_argument("--cert", help="PEM certificate for the TLS listeners")
    parser.add_argument("--key", help="PEM private key for the TLS listeners")
    parser.add_argument("--tls", action="append", default=[], metavar="NAME=CERT,KEY",
                        help="a TLS listener of that name with a certificate of its own")
    parser.add_argument("--serve", action="append", default=[], metavar="/PATH=FILE")
    args = parser.parse_args()

    if args.stop:
        return stop(args.stop)
    if (args.https_port is not None or args.oldtls_port is not None) and not (args.cert and args.key):
        parser.error("the TLS listeners need --cert and --key")
    tls_listeners = {}
    for item in args.tls:
        name, sep, files = item.partition("=")
        cert, comma, key = files.partition(",")
        if not sep or not comma or not name.isalnum() or not os.path.isfile(cert) or not os.path.isfile(key):
            parser.error("--tls wants NAME=CERT,KEY with existing files: " + item)
        tls_listeners[name] = (cert, key)
    for item in args.serve:
        url, sep, file = item.partition("=")
        if not sep or not url.startswith("/") or not os.path.isfile(file):
            parser.error("--serve wants /PATH=FILE with an existing file: " + item)
        Handler.served_files[url] = os.path.abspath(file)

    servers = {"http": make_server(args.http_port)}
    Handler.http_port = servers["http"].server_address[1]
    if args.https_port is not None:
        servers["https"] = make_server(args.https_port, tls_context(args.cert, args.key, old_only=False))
        Handler.tls_ports["https"] = servers["https"].server_address[1]
    if args.oldtls_port is not None:
        servers["oldtls"] = make_server(args.oldtls_port, tls_context(args.cert, args.key, old_only=True))
    for name, (cert, key) in tls_listeners.items():
        servers[name] = make_server(0, tls_context(cert, key, old_only=False))
        Handler.tls_ports[name] = servers[name].server_address[1]

    silent = silent_listener(args.silent_port) if args.silent_port is not None else None

    ready = None
    if args.daemon:
        read_end, ready = os.pipe()
        if os.fork():
            # The parent returns once the child has written its state.
            os.close(ready)
            ok = os.read(read_end, 1) == b"1"
            os._exit(0 if ok else 1)
        os.close(read_end)
        os.setsid()
        devnull = os.open(os.devnull, os.O_RDWR)
        for fd in (0, 1, 2):
            os.dup2(devnull, fd)

    if args.state:
        os.makedirs(args.state, exist_ok=True)
        with open(os.path.join(args.state, "server.pid"), "w") as f:
            f.write("%d\n" % os.getpid())
        ini = "".join("%s=%d\n" % (name, s.server_address[1]) for name, s in servers.items())
        if silent:
            ini += "silent=%d\n" % silent[0].getsockname()[1]
        tmp = os.path.join(args.state, "server.ini.tmp")
        with open(tmp, "w") as f:
            f.write(ini)
        os.replace(tmp, os.path.join(args.state, "server.ini"))
    else:
        for name, s in servers.items():
            print("%s=%d" % (name, s.server_address[1]), flush=True)
        if silent:
            print("silent=%d" % silent[0].getsockname()[1], flush=True)

    if ready is not None:
        os.write(ready, b"1")
        os.close(ready)
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    for s in servers.values():
        threading.Thread(target=s.serve_forever, daemon=True).start()
    if silent:
        threading.Thread(target=silent[1], daemon=True).start()
    time.sleep(args.lifetime)
    os._exit(0)


if __name__ == "__main__":
    sys.exit(main())
