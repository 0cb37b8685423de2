/*
 * Lists the tags in a check combo and turns the checked ones into conditions on a person query.
 * Each load first makes sure there is a tag register, then builds the codes from it. A
 * subscription to the tag update message calls Recarregar, so the combo follows changes made
 * elsewhere.
 */
#include "registers/ui/ConfiguradorComboMarcador.h"

#include "data/LookupData.h"
#include "forms/ui/CheckComboBox.h"
#include "registers/MarcadorDataClient.h"
#include "registers/PessoaPorMarcadorDataClient.h"

using namespace Qt::StringLiterals;

TConfiguradorComboMarcador::TConfiguradorComboMarcador(TCheckComboBox* combo,
                                                       TDisponibilidadeItemSemMarcador UtilizarItemSemMarcador,
                                                       TDmMarcador* Marcador)
    : TCheckComboHelper(combo), FMarcador(Marcador), FUtilizarItemSemMarcador(UtilizarItemSemMarcador)
{
    FMarcadoresAtualizados =
        TNotificationService::Instance().Subscribe(MsgMarcadoresAtualizados, [this](QObject*) { Recarregar(); });
}

void TConfiguradorComboMarcador::CarregarDados()
{
    // A register given to the constructor is kept; otherwise the shared one is used.
    if (!FMarcador)
        FMarcador = GetLookup().Obter<TDmMarcador>();
}

QString TConfiguradorComboMarcador::TextoItemTodos() const { return u"[ Todos ]"_s; }

void TConfiguradorComboMarcador::CarregarCodigos()
{
    // Added before the tags, so this item stays ahead of them.
    if (FUtilizarItemSemMarcador == TDisponibilidadeItemSemMarcador::sgDisponivel)
        FCodigos << QString::fromLatin1(TDmPessoaPorMarcador::CodigoSemMarcador);
    FCodigos << FMarcador->IDsOrdenadoPorNome();
}

QString TConfiguradorComboMarcador::DescricaoCodigo(const QString& codigo) const
{
    // This code is no tag of the register, so its text is answered before the register is asked.
    if (codigo == QLatin1String(TDmPessoaPorMarcador::CodigoSemMarcador))
        return TDmPessoaPorMarcador::TextoSemMarcador();
    return FMarcador->Nome(codigo);
}

void TConfiguradorComboMarcador::AdicionarCondicoes(const QString& PessoaKey, TQueryDataSet* Target)
{
    if (TodosSelecionado())
        return;
    TDmPessoaPorMarcador::AdicionarCondicoes(PessoaKey, Target, Selecionadas(TValidarSelecionadas::vsValidar));
}

bool TConfiguradorComboMarcador::SemMarcadorSelecionado() const
{
    const qsizetype i = FCodigos.indexOf(QString::fromLatin1(TDmPessoaPorMarcador::CodigoSemMarcador));
    return i >= 0 && FCombo->Marcado(int(i) + 1);
}

int TConfiguradorComboMarcador::CheckedCount() const
{
    int n = 0;
    for (int i = 0; i < FCombo->QuantidadeItens(); ++i)
        n += FCombo->Marcado(i) ? 1 : 0;
    return n;
}
