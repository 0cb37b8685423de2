/*
 * Offers the product states of a small code table and turns the checked ones into a query
 * condition. CarregarCodigos and DescricaoCodigo read the same table, so a new entry there is both
 * offered and captioned.
 */
#include "sales/ui/ConfiguradorCheckComboSituacaoProduto.h"

#include "data/QueryDataSet.h"
#include "platform/Field.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace {

struct TSituacaoProduto
{
    const char* Codigo;
    const char* Descricao;
};

const TSituacaoProduto SituacoesProduto[] = {{"0", "Ativo"}, {"1", "Cancelado"}};

// The state of a deleted line, which no product-state filter lists.
constexpr int StatusProdutoExcluido = 2;

} // namespace

void TConfiguradorCheckComboSituacaoProduto::CarregarCodigos()
{
    for (const TSituacaoProduto& s : SituacoesProduto)
        FCodigos.append(QString::fromLatin1(s.Codigo));
}

QString TConfiguradorCheckComboSituacaoProduto::DescricaoCodigo(const QString& codigo) const
{
    for (const TSituacaoProduto& s : SituacoesProduto)
        if (codigo == QLatin1StringView(s.Codigo))
            return QString::fromUtf8(s.Descricao);
    // A code outside the table is shown as it is.
    return codigo;
}

void TConfiguradorCheckComboSituacaoProduto::PreencherFiltroPadrao()
{
    TCheckComboHelper::PreencherFiltroPadrao();
    // Drops whatever the base default checked, so that "0" alone remains.
    Limpar();
    Selecionar(u"0"_s);
}

void TConfiguradorCheckComboSituacaoProduto::AdicionarCondicoes(TQueryDataSet& DataSet, TField* Campo)
{
    Q_ASSERT(Campo);
    if (TodosSelecionado()) {
        DataSet.AddCondition(Campo, qcNotEqual, StatusProdutoExcluido);
        return;
    }
    QList<int> codigos;
    // The table's codes must stay numeric: toInt gives 0 for other text, which would select
    // "Ativo".
    for (const QString& c : Selecionadas(TValidarSelecionadas::vsValidar))
        codigos.append(c.toInt());
    DataSet.AddCondition(Campo, codigos);
}
