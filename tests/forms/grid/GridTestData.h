#pragma once

#include "forms/GridColumn.h"
#include "forms/GridDataController.h"
#include "forms/GridTableView.h"
#include "platform/ClientDataSet.h"
#include "platform/DataPacket.h"

#include "forms/ui/TratamentoExcecao.h"

#include <QApplication>
#include <QStringList>
#include <QTest>

// A small in-memory dataset of sales for the grid tests: ID, CLIENTE, MES, VALOR (money),
// QTD, DATA, MEMO, NUMERO (a number with check digit).
struct TVendasTeste
{
    struct TLinha
    {
        int id;
        QString cliente;
        QString mes;
        QString valor; // money text "12.34", empty for null
        int qtd;
        QString numero;
    };

    static std::vector<TLinha> linhasPadrao()
    {
        using namespace Qt::StringLiterals;
        return {
            {1, u"Bia"_s, u"Março"_s, u"10.10"_s, 1, u"100-1"_s},
            {2, u"ana"_s, u"Abril"_s, u"20.20"_s, 2, u"99-9"_s},
            {3, u"Caio"_s, u"Março"_s, u"0.01"_s, 3, u"12-3"_s},
            {4, u"Ana"_s, u"Março"_s, u"30.30"_s, 4, u"12-10"_s},
            {5, u"Bia"_s, u"Abril"_s, QString(), 5, u"sem"_s},
            {6, u"ana"_s, u"Março"_s, u"1234.56"_s, 6, u"0-0"_s},
        };
    }

    explicit TVendasTeste(const std::vector<TLinha>& linhas = linhasPadrao())
    {
        using namespace Qt::StringLiterals;
        QByteArray packet;
        TDataPacketWriter w(packet);
        std::vector<TPacketField> campos;
        auto campo = [&](const QString& nome, TFieldType t, int size = 0) {
            TPacketField f;
            f.name = nome;
            f.dataType = t;
            f.size = size;
            campos.push_back(f);
        };
        campo(u"ID"_s, TFieldType::ftInteger);
        campo(u"CLIENTE"_s, TFieldType::ftString, 40);
        campo(u"MES"_s, TFieldType::ftString, 20);
        campo(u"VALOR"_s, TFieldType::ftBCD);
        campo(u"QTD"_s, TFieldType::ftInteger);
        campo(u"NUMERO"_s, TFieldType::ftString, 20);
        campo(u"MEMO"_s, TFieldType::ftWideMemo);
        w.writeHeader(campos);
        for (const TLinha& l : linhas) {
            w.writeInt(l.id);
            w.writeText(l.cliente);
            w.writeText(l.mes);
            if (l.valor.isEmpty())
                w.writeNull();
            else
                w.writeCurrency(*Currency::parse(l.valor));
            w.writeInt(l.qtd);
            w.writeText(l.numero);
            w.writeText(QString(u"nota "_s + QString::number(l.id)));
        }
        w.finish();
        ds.setData(packet);
    }

    TClientDataSet ds;
};

// A view with one column per field of the dataset, named after the field.
inline void criarColunas(TGridTableView& view, TClientDataSet& ds)
{
    for (int i = 0; i < ds.FieldCount(); ++i) {
        TGridColumn* c = view.CreateColumn();
        c->setObjectName(QStringLiteral("col") + ds.Fields(i)->FieldName());
        c->SetFieldName(ds.Fields(i)->FieldName());
        c->SetCaption(ds.Fields(i)->DisplayLabel());
    }
    view.DataController()->SetDataSet(&ds);
}

// The values of a field along the rows of a view ("[g]" for group rows).
inline QStringList linhas(TGridTableView& view, const QString& campo)
{
    QStringList r;
    TGridDataController* dc = view.DataController();
    TGridColumn* c = view.GetColumnByFieldName(campo);
    for (int i = 0; i < dc->RowCount(); ++i) {
        const TGridRowInfo row = dc->Row(i);
        r << (row.IsGroup() ? u'[' + dc->GroupDisplayText(i) + u']' : dc->DisplayText(row.RecordIndex, c));
    }
    return r;
}

// The messages given to the screens' exception handler while this lives.
struct TExcecoesMostradas
{
    TExcecoesMostradas()
    {
        SetTratadorExcecaoTela([this](std::exception_ptr e, QWidget*) {
            try {
                std::rethrow_exception(e);
            } catch (const Exception& x) {
                mensagens.push_back(x.message());
            }
        });
    }
    ~TExcecoesMostradas() { SetTratadorExcecaoTela({}); }
    std::vector<QString> mensagens;
};

// Shows a window and makes it the active one (the keyboard goes to it); false when it did not
// become active.
inline bool mostrarJanela(QWidget& janela)
{
    janela.show();
    QApplication::setActiveWindow(&janela);
    return QTest::qWaitForWindowActive(&janela);
}
