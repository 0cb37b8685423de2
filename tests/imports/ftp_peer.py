#!/usr/bin/python3
"""Loopback FTP peer of the CVC import tests: serves a folder to one user, passive and active.

Prints "PORTA <n>" once listening; ends when its standard input closes. With --parado, every
download sends its first 64 KB and then goes quiet, as a stalled server does.
"""
import argparse
import logging
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--pasta", required=True)
    p.add_argument("--usuario", required=True)
    p.add_argument("--senha", required=True)
    p.add_argument("--parado", action="store_true")
    a = p.parse_args()

    logging.basicConfig(level=logging.ERROR)
    autorizador = DummyAuthorizer()
    autorizador.add_user(a.usuario, a.senha, a.pasta, perm="elradfmwMT")

    class Handler(FTPHandler):
        authorizer = autorizador
        banner = "peer pronto"
        permit_foreign_addresses = True

    if a.parado:
        # Silent after 64 KB, socket left open: a trickle instead would keep a low-speed guard
        # happy on a loaded machine and the transfer would never end.
        class Parado(DTPHandler):
            def __init__(self, sock, cmd_channel):
                super().__init__(sock, cmd_channel)
                self._enviados = 0

            def use_sendfile(self):
                return False

            def send(self, data):
                resta = 65536 - self._enviados
                if resta <= 0:
                    self.del_channel()
                    return 0
                n = super().send(data[:resta])
                self._enviados += n
                return n

        Handler.dtp_handler = Parado

    servidor = FTPServer(("127.0.0.1", 0), Handler)
    porta = servidor.socket.getsockname()[1]
    threading.Thread(target=servidor.serve_forever, kwargs={"timeout": 0.2}, daemon=True).start()
    print("PORTA %d" % porta, flush=True)
    sys.stdin.read()
    servidor.close_all()


if __name__ == "__main__":
    main()
