/*
 * Keeps the "all" row and the rows of single codes consistent, and translates between rows and
 * codes. Row 0 is the "all" item and FCodigos[i] sits at row i + 1, a mapping that construirItens
 * sets up and the other methods rely on. User clicks arrive through itemClicked after the row has
 * flipped; while FAtualizando is set, itemClicado ignores them.
 */
#include "forms/ui/CheckComboHelper.h"

#include "data/ValidationError.h"
#include "forms/ui/CheckComboBox.h"

using namespace Qt::StringLiterals;

// The combo is also the parent, so the helper is destroyed with it.
TCheckComboHelper::TCheckComboHelper(TCheckComboBox* combo) : QObject(combo), FCombo(combo)
{
    Q_ASSERT(combo);
}

void TCheckComboHelper::Inicializar()
{
    connect(FCombo, &TCheckComboBox::itemClicked, this, &TCheckComboHelper::itemClicado);
    FCombo->setMaxVisibleItems(16);
    // Data is loaded first because construirItens asks the descendant for its codes and captions.
    CarregarDados();
    construirItens();
}

QString TCheckComboHelper::TextoItemTodos() const { return u"[ Todas ]"_s; }

QString TCheckComboHelper::TextoValidacao() const { return u"Selecione um item."_s; }

void TCheckComboHelper::construirItens()
{
    FAtualizando = true;
    FCombo->LimparItens();
    FCombo->AdicionarItem(TextoItemTodos());
    // Every rebuild starts on "all"; a caller that wants the old selection back must restore it,
    // as Recarregar does.
    FCombo->setMarcado(0, true);
    FCodigos.clear();
    CarregarCodigos();
    for (const QString& codigo : std::as_const(FCodigos))
        FCombo->AdicionarItem(DescricaoCodigo(codigo));
    FAtualizando = false;
}

// With "all" checked, a click on row 2 leaves only row 2 checked. Unchecking the last code does
// not bring "all" back, so nothing may remain checked.
void TCheckComboHelper::itemClicado(int index)
{
    if (FAtualizando)
        return;
    FAtualizando = true;
    if (index == 0) {
        for (int i = 1; i < FCombo->QuantidadeItens(); ++i)
            FCombo->setMarcado(i, false);
    } else {
        FCombo->setMarcado(0, false);
    }
    FAtualizando = false;
}

bool TCheckComboHelper::TodosSelecionado() const { return FCombo->Marcado(0); }

// Returns codes in list order: with A, B and C and rows 1 and 3 checked, A and C. When nothing is
// checked, vsValidar throws and vsNaoValidar gives an empty list.
QStringList TCheckComboHelper::Selecionadas(TValidarSelecionadas validar) const
{
    if (validar == TValidarSelecionadas::vsValidar)
        Validar();
    if (TodosSelecionado())
        return FCodigos;
    QStringList codigos;
    for (qsizetype i = 0; i < FCodigos.size(); ++i)
        if (FCombo->Marcado(int(i) + 1))
            codigos << FCodigos[i];
    return codigos;
}

// An unknown id is ignored. Row 0 is left as it is, and while it is checked Selecionadas returns
// every code.
void TCheckComboHelper::Selecionar(const QString& id)
{
    Q_ASSERT(!id.isEmpty());
    const qsizetype i = FCodigos.indexOf(id);
    if (i < 0)
        return;
    FAtualizando = true;
    FCombo->setMarcado(int(i) + 1, true);
    FAtualizando = false;
}

void TCheckComboHelper::SelecionarOpcaoTodas()
{
    FAtualizando = true;
    for (int i = 0; i < FCombo->QuantidadeItens(); ++i)
        FCombo->setMarcado(i, i == 0);
    FAtualizando = false;
}

void TCheckComboHelper::PreencherFiltroPadrao() { SelecionarOpcaoTodas(); }

void TCheckComboHelper::Limpar()
{
    FAtualizando = true;
    for (int i = 0; i < FCombo->QuantidadeItens(); ++i)
        FCombo->setMarcado(i, false);
    FAtualizando = false;
}

void TCheckComboHelper::Recarregar()
{
    // Reloads come from notifications too: a combo with nothing checked stays so, unrefused.
    const QStringList selecionadas = Selecionadas(TValidarSelecionadas::vsNaoValidar);
    // Both the codes and this flag must be read before construirItens, which replaces the rows and
    // checks row 0.
    const bool todas = TodosSelecionado();
    construirItens();
    if (todas)
        return; // the rebuilt list starts with the first item checked
    FAtualizando = true;
    FCombo->setMarcado(0, false);
    // Restored by code, not by row, since a code may have moved; codes that no longer exist are
    // dropped.
    for (const QString& codigo : selecionadas) {
        const qsizetype i = FCodigos.indexOf(codigo);
        if (i >= 0)
            FCombo->setMarcado(int(i) + 1, true);
    }
    FAtualizando = false;
}

void TCheckComboHelper::Validar() const
{
    for (int i = 0; i < FCombo->QuantidadeItens(); ++i)
        if (FCombo->Marcado(i))
            return;
    throw EValidationError(TextoValidacao(), FCombo);
}
