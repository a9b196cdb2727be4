"""An FTP server on 127.0.0.1 for the upload tests, without TLS: prints its port, then serves until killed,
printing "password" at every password received and "login" at every successful login.

Usage: FtpTestServer.py ROOT USER PASSWORD MODE, MODE being "ok", "failfirst" (the first upload is
refused) or "failall" (every upload is refused)."""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root, user, password, mode = sys.argv[1:5]


class Handler(FTPHandler):
    refused = 0

    def ftp_STOR(self, file, mode_="w"):
        if mode == "failall" or (mode == "failfirst" and Handler.refused == 0):
            Handler.refused += 1
            self.respond("550 Upload refused by the test server.")
            return None
        return super().ftp_STOR(file, mode_)

    def ftp_PASS(self, line):
        print("password", flush=True)
        return super().ftp_PASS(line)

    def on_login(self, username):
        print("login", flush=True)


authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
Handler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.address[1], flush=True)
server.serve_forever()
