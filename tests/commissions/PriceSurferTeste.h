/*
 * Writes a one-sheet workbook laid out by the TPriceSurfer headers and prepares the database user
 * an import needs. A test takes a row from psiReserva, changes the fields it cares about and hands
 * a vector of rows to psiEscrever, which fills the remaining columns with fixed values.
 * psiDemoVendedor touches the database alone and has to run before an import that names that user
 * as salesperson.
 */
#pragma once

// Fare spreadsheets written by the tests themselves (xlsx through libxlsxwriter).
#include "RegistersServerTest.h"

#include "commissions/PriceSurfer.h"

#include <QDate>
#include <QString>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <vector>

using namespace Qt::StringLiterals;

// One row of the layout, by column header index; the dates written as dates.
struct TPsiLinha
{
    QString Estado = u"Confirmado"_s;
    QString Cliente, Agencia, Agente, Fornecedor, Hotel, Hospedes;
    QString Origem = u"-"_s, Liquido, LiquidoAgencia;
    QString Localizador = u"PS1"_s;
};

// Row 0 takes the headers and data starts at row 1. Columns 15 and 24 are left blank, so indexes
// jump from 14 to 16 and from 23 to 25.
inline void psiEscrever(const QString& Caminho, const std::vector<TPsiLinha>& Linhas)
{
    const QByteArray caminho = Caminho.toUtf8();
    lxw_workbook* wb = workbook_new(caminho.constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* data = workbook_add_format(wb);
    format_set_num_format(data, "dd/mm/yyyy");
    // An empty string writes no cell at all, so a test blanks a column by leaving its field empty.
    const auto texto = [&](int l, int c, const QString& v) {
        if (!v.isEmpty())
            worksheet_write_string(ws, lxw_row_t(l), lxw_col_t(c), v.toUtf8().constData(), nullptr);
    };
    const auto dia = [&](int l, int c, QDate d) {
        lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
        worksheet_write_datetime(ws, lxw_row_t(l), lxw_col_t(c), &dt, data);
    };
    const QStringList& cab = TPriceSurfer::Cabecalhos();
    for (int c = 0; c < cab.size(); ++c)
        texto(0, c, cab[c]);
    int l = 1;
    for (const TPsiLinha& r : Linhas) {
        texto(l, 0, r.Localizador);
        dia(l, 1, QDate(2027, 3, 1));
        dia(l, 2, QDate(2027, 4, 10));
        dia(l, 3, QDate(2027, 4, 15));
        texto(l, 4, r.Cliente);
        texto(l, 5, r.Agencia);
        texto(l, 6, u"São Paulo"_s);
        texto(l, 7, r.Agente);
        texto(l, 8, r.Origem);
        texto(l, 9, r.Liquido);
        texto(l, 10, r.LiquidoAgencia);
        texto(l, 11, u"USD 999,00"_s);
        texto(l, 12, r.Fornecedor);
        texto(l, 13, u"123, 456"_s);
        texto(l, 14, r.Estado);
        texto(l, 16, r.Hotel);
        texto(l, 17, u"Lisboa"_s);
        texto(l, 18, u"Portugal"_s);
        worksheet_write_number(ws, lxw_row_t(l), 19, 5, nullptr);
        worksheet_write_number(ws, lxw_row_t(l), 20, 1, nullptr);
        texto(l, 21, u"Duplo"_s);
        texto(l, 22, u"Café da manhã"_s);
        texto(l, 23, r.Hospedes);
        texto(l, 25, u"Vista para o mar"_s);
        dia(l, 26, QDate(2027, 4, 1));
        ++l;
    }
    // libxlsxwriter writes the file on close. A failure here returns from this helper alone; the
    // calling test carries on.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}


// The imported sales name the importing user, the demo one, as their salesperson: an active one.
inline void psiDemoVendedor()
{
    // Safe to repeat: an existing salesperson is switched back to active, and RETURNING yields a
    // row in both cases.
    valorDemo("INSERT INTO vendedor (vendedor_id) VALUES ('" + LocalTestServer::instance().demoUserId().toUtf8() +
              "') ON CONFLICT (vendedor_id) DO UPDATE SET ativo = true RETURNING vendedor_id");
}

// A confirmed booking whose persons no earlier run named, net 100.00 and agency 120.00 dollars.
inline TPsiLinha psiReserva(const char* Cliente = "Cliente")
{
    TPsiLinha r;
    r.Cliente = nomeUnico(Cliente);
    r.Agencia = nomeUnico("Agência");
    r.Agente = nomeUnico("Agente");
    r.Fornecedor = nomeUnico("Fornecedor");
    r.Hotel = nomeUnico("Hotel");
    r.Liquido = u"USD 100,00"_s;
    r.LiquidoAgencia = u"USD 120,00"_s;
    return r;
}
