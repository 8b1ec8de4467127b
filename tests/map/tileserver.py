"""Tile server for the downloader's tests and benchmark, bound to 127.0.0.1.

Usage: tileserver.py JPEG_FILE PNG_FILE [FAILING_X [FLAKY_X [SLOW_X]]]. Prints
the port it listens on. Tiles of column FAILING_X always answer 404; tiles of
column FLAKY_X answer 503 to their first two requests; tiles of column SLOW_X
answer after two seconds.
The tile column (query x=) picks the answer:
  1 JPEG, 2 404, 3 HTML page with status 200, 4 redirect to column 1,
  5 JPEG cut off mid-body, 6 empty body with 200, 7 PNG, anything else JPEG.
GET /count answers the number of tile requests served so far.
"""
import socketserver
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

JPEG = open(sys.argv[1], 'rb').read()
PNG = open(sys.argv[2], 'rb').read()
FAILING = sys.argv[3] if len(sys.argv) > 3 else None
FLAKY = sys.argv[4] if len(sys.argv) > 4 else None
SLOW = sys.argv[5] if len(sys.argv) > 5 else None
lock = threading.Lock()
served = 0
attempts = {}


class Handler(BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    # Headers and body go out as separate writes; without this, Nagle's
    # algorithm and delayed acknowledgements cost 40 ms per tile.
    disable_nagle_algorithm = True

    def log_message(self, *args):
        pass

    def send_body(self, status, ctype, body, length=None):
        self.send_response(status)
        self.send_header('Content-Type', ctype)
        self.send_header('Content-Length', str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        global served
        parts = urlsplit(self.path)
        if parts.path == '/count':
            with lock:
                self.send_body(200, 'text/plain', str(served).encode())
            return
        with lock:
            served += 1
        x = parse_qs(parts.query).get('x', ['0'])[0]
        if x == SLOW:
            time.sleep(2)
        flaky_failure = False
        if x == FLAKY:
            with lock:
                attempts[self.path] = attempts.get(self.path, 0) + 1
                flaky_failure = attempts[self.path] <= 2
        if x == FAILING:
            self.send_body(404, 'text/html', b'<html><body>404 Not Found</body></html>')
        elif flaky_failure:
            self.send_body(503, 'text/html', b'<html><body>Busy</body></html>')
        elif x == '2':
            self.send_body(404, 'text/html', b'<html><body>404 Not Found</body></html>')
        elif x == '3':
            self.send_body(200, 'text/html', b'<html><body>Service busy, try later</body></html>')
        elif x == '4':
            self.send_response(302)
            self.send_header('Location', self.path.replace('x=4', 'x=1'))
            self.send_header('Content-Length', '0')
            self.end_headers()
        elif x == '5':
            self.send_body(200, 'image/jpeg', JPEG[:len(JPEG) // 2], length=len(JPEG))
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(2)
        elif x == '6':
            self.send_body(200, 'image/jpeg', b'')
        elif x == '7':
            self.send_body(200, 'image/png', PNG)
        else:
            self.send_body(200, 'image/jpeg', JPEG)


class Server(ThreadingHTTPServer):
    daemon_threads = True


server = Server(('127.0.0.1', 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
