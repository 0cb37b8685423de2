#!/usr/bin/python3
# Writes the fare-spreadsheet workbooks of these cases (input.xls through xlwt, input.xlsx through
# openpyxl: Debian's python3-xlwt and python3-openpyxl). Run by hand after changing a case; the
# build only reads the files it wrote. expected.json is written by hand.
import datetime
import os

import openpyxl
import xlwt

CAB = ["Localizador", "Criação", "Check-in", "Check-out", "Cliente", "Agência", "Cidade", "Agente",
       "Líquido antes da conversão", "Líquido", "Líquido Agência", "PVP", "Fornecedor", "Números do fornecedor",
       "Estado", "Comisão", "Hotel", "Cidade", "País", "Noites", "Ctd. Quartos", "Tipos de Quartos", "Regimes",
       "Hospedes", "Data de Nascimento", "Observações", "Prazo Penalidade de Cancelamento", "Data de Pagamento"]

D = datetime.datetime


def linha(loc, cliente="SILVA, JOSE", estado="Confirmado", hospedes="", liquido="USD 1.234,56", origem="-",
          agencia="1.300,00", hotel="Hotel Atlântico", criacao=D(2025, 3, 1), checkin=D(2025, 4, 10)):
    return [loc, criacao, checkin, D(2025, 4, 15), cliente, "Agência Central, Ltda", "São Paulo", "Maria Lima",
            origem, liquido, agencia, 1500.5, "Fornecedor Sol", "123, 456", estado, 10, hotel, "Lisboa", "Portugal",
            5, 1, "Duplo", "Café da manhã", hospedes, "", "Sem observações", D(2025, 4, 1), ""]


CASOS = {
    "completo": (["xls", "xlsx"], CAB, [
        linha("PS001"),
        linha("PS002", cliente="Ana Souza", hospedes="Ana Souza, Bruno Lima", liquido=2000, origem="EUR 1.800,00",
              agencia="GBP 2.100,00", hotel="H" * 60),
        linha("PS003", estado="confirmado"),
        linha("PS004", estado="Cancelado"),
    ]),
    "comissao-com-ss": (["xlsx"], CAB[:15] + ["Comissão"] + CAB[16:], [linha("PS001")]),
    "vinte-e-sete-colunas": (["xls"], CAB[:27], [linha("PS001")[:27]]),
    "data-em-texto": (["xlsx"], CAB, [linha("PS001"), linha("PS002", checkin="amanhã")]),
    "valor-em-texto": (["xls"], CAB, [linha("PS001", liquido="USD abc")]),
}


def xls(pasta, cab, linhas):
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Reservas")
    data = xlwt.easyxf(num_format_str="dd/mm/yyyy")
    for c, v in enumerate(cab):
        ws.write(0, c, v)
    for r, l in enumerate(linhas, 1):
        for c, v in enumerate(l):
            if v == "":
                continue
            ws.write(r, c, v, data) if isinstance(v, D) else ws.write(r, c, v)
    wb.save(os.path.join(pasta, "input.xls"))


def xlsx(pasta, cab, linhas):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Reservas"
    ws.append(cab)
    for l in linhas:
        ws.append([None if v == "" else v for v in l])
    wb.save(os.path.join(pasta, "input.xlsx"))


aqui = os.path.dirname(os.path.abspath(__file__))
for nome, (formatos, cab, linhas) in CASOS.items():
    for f in formatos:
        pasta = os.path.join(aqui, nome if len(formatos) == 1 else nome + "-" + f)
        os.makedirs(pasta, exist_ok=True)
        (xls if f == "xls" else xlsx)(pasta, cab, linhas)
