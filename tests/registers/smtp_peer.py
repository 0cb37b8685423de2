#!/usr/bin/python3
"""SMTP peer of the e-mail tests, on loopback: STARTTLS on a test certificate, AUTH LOGIN and
PLAIN (or only some), a wrong password answered 535, recipients refused or a connection dropped on
request, and every message received kept as a file. Prints "PORTA <n>" once it listens."""

import argparse
import asyncio
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def argumentos():
    p = argparse.ArgumentParser()
    p.add_argument("--pasta", required=True, help="folder of the received messages")
    p.add_argument("--certificado")
    p.add_argument("--chave")
    p.add_argument("--mecanismos", default="LOGIN,PLAIN", help="offered AUTH mechanisms; empty: none")
    p.add_argument("--usuario", default="")
    p.add_argument("--senha", default="")
    p.add_argument("--recusar", action="append", default=[], help="recipient answered 550")
    p.add_argument("--cair", action="append", default=[], help="recipient at which the connection drops")
    p.add_argument("--recusar-conexao", action="store_true", help="greeting 554, then close")
    return p.parse_args()


class Receptor:
    def __init__(self, args):
        self.args = args
        self.numero = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.args.cair:
            server.transport.close()
            return "421 closing"
        if address in self.args.recusar:
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.numero += 1
        base = os.path.join(self.args.pasta, "%06d" % self.numero)
        with open(base + ".eml.tmp", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".json", "w") as f:
            json.dump({"de": envelope.mail_from, "para": envelope.rcpt_tos,
                       "tls": session.ssl is not None, "autenticado": bool(session.authenticated),
                       "usuario": getattr(session.auth_data, "login", b"").decode() if session.auth_data else ""}, f)
        os.rename(base + ".eml.tmp", base + ".eml")
        return "250 Message accepted"


def autenticador(args):
    def verificar(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == args.usuario
              and auth_data.password.decode() == args.senha)
        return AuthResult(success=True, auth_data=auth_data) if ok else AuthResult(success=False, handled=False)
    return verificar


async def principal(args):
    loop = asyncio.get_running_loop()
    if args.recusar_conexao:
        async def recusar(reader, writer):
            writer.write(b"554 5.3.2 Servico indisponivel\r\n")
            await writer.drain()
            writer.close()
        servidor = await asyncio.start_server(recusar, "127.0.0.1", 0)
    else:
        contexto = None
        if args.certificado:
            contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
            contexto.minimum_version = ssl.TLSVersion.TLSv1_2
            contexto.load_cert_chain(args.certificado, args.chave)
        oferecidos = [m for m in args.mecanismos.split(",") if m]
        excluidos = [m for m in ("LOGIN", "PLAIN") if m not in oferecidos]
        receptor = Receptor(args)
        servidor = await loop.create_server(
            lambda: SMTP(receptor, hostname="localhost", tls_context=contexto, require_starttls=contexto is not None,
                         auth_require_tls=contexto is not None, authenticator=autenticador(args),
                         auth_exclude_mechanism=excluidos),
            "127.0.0.1", 0)
    print("PORTA %d" % servidor.sockets[0].getsockname()[1], flush=True)
    # Ends when the test closes our standard input.
    await loop.run_in_executor(None, sys.stdin.read)


if __name__ == "__main__":
    asyncio.run(principal(argumentos()))
