// The closing screen offscreen against the local server: its filters, the salesperson role over
// the demo sales with the open-sales warning, a closing of one marked person with both questions,
// and a user limited to his own commissions refused.
#include "ComissoesTelasTeste.h"

#include "commissions/ui/FormFecharComissoes.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "forms/GridColumn.h"
#include "forms/GridTableView.h"
#include "forms/ui/DateEditNulo.h"
#include "forms/ui/HintUtils.h"
#include "forms/ui/LookupComboBox.h"
#include "platform/Field.h"
#include "sales/ComissoesVendasDataClient.h"

#include <QDate>
#include <QLabel>
#include <QScopeGuard>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using FecharComissoesTela = TComissoesTelasTeste;

QString erro(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EValidationError& e) {
        return e.message();
    }
    return {};
}

TEST_F(FecharComissoesTela, SearchMarkAndCloseTheSalespersonRole)
{
    const QString antes = valorDemo("SELECT coalesce(string_agg(quote_literal(vendas_comissao_id), ','), '''''') FROM vendas_comissao");
    const auto limpar = qScopeGuard([&antes] {
        valorDemo("DELETE FROM vendas_comissao WHERE vendas_comissao_id NOT IN (" + antes.toUtf8() + ") RETURNING 1");
    });
    TFormFecharComissoes f;
    f.SetStoreGrid(false);
    f.PreencherFiltroPadrao();
    EXPECT_EQ(f.EditData()->data(), f.Dm()->DataFechamento());

    f.EditData()->setData(QDate());
    EXPECT_EQ(erro([&] { f.AbrirConsulta(); }), u"Data inválida."_s);
    f.EditData()->setData(QDate::currentDate().addDays(-40));
    EXPECT_EQ(erro([&] { f.AbrirConsulta(); }), u"Selecione uma função."_s);
    // The intermediaries' date is today, and the user is told.
    f.show();
    f.ComboFuncao()->setValue(funcaoIntermediario());
    EXPECT_EQ(f.EditData()->data(), QDate::currentDate());
    EXPECT_EQ(THintUtils::TextoDoBalao(), u"Data alterada para a data atual."_s);
    THintUtils::CloseHint();

    // A day after today: never the closing day of the setting, so the second question comes.
    const QDate data = QDate::currentDate().addDays(1);
    ASSERT_NE(data.day(), GetParamManager().ValorOuPadrao(u"DiaFechamentoMeta"_s).toInt());
    f.ComboFuncao()->setValue(funcaoVendedor());
    f.EditData()->setData(data);
    f.ActionPesquisarExecute();
    TQueryDataSet& resumo = *f.Dm()->cdsResumo;
    ASSERT_GE(resumo.RecordCount(), 3);
    EXPECT_EQ(f.DataFechamentoPesquisada(), data);
    EXPECT_TRUE(f.LabelAviso()->isVisibleTo(&f));
    EXPECT_TRUE(f.LabelAviso()->text().contains(u"Atenção: Existem %1 vendas abertas no período!"_s.arg(
        f.Dm()->cdsContarVendasEmAberto->FieldByName(u"COUNT"_s).AsInteger())));
    EXPECT_FALSE(f.LabelObs()->isVisibleTo(&f));
    EXPECT_FALSE(f.GridView->GetColumnByFieldName(u"SALDO"_s)->Visible()) << "the intermediaries' column";
    EXPECT_TRUE(f.GridView->GetColumnByFieldName(u"GERAR"_s)->Editing());
    EXPECT_FALSE(f.GridView->GetColumnByFieldName(u"PESSOA"_s)->Editing());

    QStringList perguntas;
    bool responder = false;
    f.OnPerguntar = [&](const QString& p) {
        perguntas << p;
        return responder || perguntas.size() == 1;
    };
    ASSERT_TRUE(resumo.Locate(u"PESSOA"_s, u"Patrícia Nunes"_s));
    const QByteArray patricia = resumo.FieldByName(u"PESSOA_ID"_s).AsString().trimmed().toUtf8();
    resumo.Edit();
    resumo.FieldByName(u"GERAR"_s).setAsBoolean(true);
    resumo.Post();
    // "No" to the day's question records nothing.
    f.FecharComissoes();
    EXPECT_EQ(perguntas, (QStringList{u"Tem certeza que deseja fechar as comissões?"_s,
                                      u"O dia selecionado não é o dia configurado para fechamento das metas. Continuar?"_s}));
    const QByteArray novas = "SELECT count(*) FROM vendas_comissao WHERE vendas_comissao_id NOT IN (" + antes.toUtf8() + ")";
    EXPECT_EQ(valorDemo(novas), u"0"_s);
    responder = true;
    f.FecharComissoes();
    EXPECT_EQ(valorDemo(novas + " AND pessoa_id = '" + patricia + "'"), u"1"_s);
    EXPECT_EQ(valorDemo(novas), u"1"_s);
    // Searched again: she has nothing left open.
    EXPECT_FALSE(resumo.Locate(u"PESSOA"_s, u"Patrícia Nunes"_s));
    EXPECT_GE(resumo.RecordCount(), 2);

    f.Dm()->FSomenteVerPropriasComissoes = true;
    EXPECT_EQ(erro([&] { f.FecharComissoes(); }), u"Você não tem permissão para fechar comissões."_s);
}

} // namespace
