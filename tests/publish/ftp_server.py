#!/usr/bin/env python3
"""An FTP server for the publish tests, on 127.0.0.1 and a free port.

Usage: ftp_server.py ROOT USER PASSWORD [--tls CERT.pem] [--stop-after N] [--short N] [--port N]
                     [--most-per-address N] [--drop N]
Prints "port N" on standard output once it listens. With --tls it speaks
FTP with explicit TLS and requires it for the login and the data. With
--stop-after the server process ends at once when the N-th file upload
has arrived, as a server that goes away in the middle of a publish. With
--short the N-th upload loses its last byte and still reports success, as a
server whose disk or connection let it down quietly. With --most-per-address
it takes no more than N connections from one address at once and answers
the next with 421. With --drop the N-th upload command is answered with 421
and its connection closed, as a server that sheds a connection midway.
"""
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    args = sys.argv[1:]
    root, user, password = args[0], args[1], args[2]
    cert = None
    stop_after = 0
    short = 0
    port = 0
    most = 0
    drop = 0
    i = 3
    while i < len(args):
        if args[i] == "--tls":
            cert = args[i + 1]
            i += 2
        elif args[i] == "--port":
            port = int(args[i + 1])
            i += 2
        elif args[i] == "--short":
            short = int(args[i + 1])
            i += 2
        elif args[i] == "--most-per-address":
            most = int(args[i + 1])
            i += 2
        elif args[i] == "--drop":
            drop = int(args[i + 1])
            i += 2
        elif args[i] == "--stop-after":
            stop_after = int(args[i + 1])
            i += 2
        else:
            sys.exit("unknown argument " + args[i])
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    base = TLS_FTPHandler if cert else FTPHandler
    received = [0]
    stores = [0]

    class Handler(base):
        def ftp_STOR(self, file, mode="w"):
            stores[0] += 1
            if stores[0] == drop:
                self.respond("421 Too many connections, closing control connection.")
                self.close_when_done()
                return None
            return super().ftp_STOR(file, mode)

        def on_file_received(self, path):
            received[0] += 1
            if received[0] == short:
                with open(path, "r+b") as f:
                    f.truncate(max(0, os.path.getsize(path) - 1))
            if stop_after and received[0] >= stop_after:
                os._exit(3)

    class DataHandler(TLS_DTPHandler):
        # A client may begin the TLS handshake of a data connection before
        # it sends the command that uses it; the handshake is read at once
        # instead of taking the early bytes for a closed connection.
        def readable(self):
            if getattr(self, "_ssl_accepting", False):
                return True
            return super().readable()

    Handler.authorizer = authorizer
    Handler.passive_ports = None
    if cert:
        from OpenSSL import SSL
        context = SSL.Context(SSL.TLS_SERVER_METHOD)
        context.use_certificate_chain_file(cert)
        context.use_privatekey_file(cert)
        # Clients resume the control connection's TLS session on the data
        # connections, as servers that insist on it expect; resuming needs
        # a session id context.
        context.set_session_id(b"marlevo-test")
        # No messages after the handshake (TLS 1.3 sends session tickets
        # there): a client that only uploads never reads them, and closing
        # its data connection with them unread resets it, which drops the
        # upload's last bytes before this server has read them.
        context.set_max_proto_version(SSL.TLS1_2_VERSION)
        context.set_options(SSL.OP_NO_TICKET)
        Handler.ssl_context = context
        Handler.dtp_handler = DataHandler
        Handler.tls_control_required = True
        Handler.tls_data_required = True
    server = FTPServer(("127.0.0.1", port), Handler)
    if most:
        server.max_cons_per_ip = most
    print("port", server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
