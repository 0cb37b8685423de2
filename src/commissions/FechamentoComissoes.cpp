#include "commissions/DmPlanoComissao.h"

#include "data/AppRegistry.h"
#include "data/AutorizacaoIntf.h"
#include "data/ParamManager.h"
#include "data/QueryDataSet.h"
#include "data/ValidationError.h"
#include "platform/Field.h"
#include "sales/ComissoesVendasDataClient.h"
#include "sales/DmFuncaoPessoa.h"
#include "shell/AutorizacaoDataClient.h"
#include "shell/BaseClientConnectionData.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

const QString PermissaoFecharVendedores = u"{2462B9A6-51D1-46BA-822E-F4A3ECCDFADA}"_s;
const QString PermissaoFecharIntermediarios = u"{3269124D-05D0-420C-B678-2611696E36A1}"_s;
const QString PermissaoFecharOutras = u"{0A3E5D31-7173-4D1B-A111-0C76D07E7FD2}"_s;
const QString PermissaoVerProprias = u"{063D7639-DC83-4939-9FB1-81E8D5A054B7}"_s;

bool mesmaFuncao(const QString& a, const char* b)
{
    return a.trimmed().compare(QString::fromLatin1(b), Qt::CaseInsensitive) == 0;
}

} // namespace

QDate TDmPlanoComissao::DataFechamento(const QDate& Hoje, int Dia)
{
    QDate mes(Hoje.year(), Hoje.month(), 1);
    if (Hoje.day() < Dia)
        mes = mes.addMonths(-1);
    if (Dia >= 28)
        return QDate(mes.year(), mes.month(), mes.daysInMonth());
    return QDate(mes.year(), mes.month(), qMax(1, Dia));
}

QDate TDmPlanoComissao::DataFechamento()
{
    QDate hoje;
    if (DataServidor) {
        hoje = DataServidor();
    } else {
        auto conexao = TAppRegistry::Instance().TryGet<IClientConnection>(QString::fromLatin1(IClientConnection::IID));
        if (auto* base = dynamic_cast<TBaseClientConnection*>(conexao.get()))
            hoje = base->ServerDateTime().date();
        else
            hoje = QDate::currentDate();
    }
    return DataFechamento(hoje, GetParamManager().ValorOuPadrao(u"DiaFechamentoMeta"_s).toInt());
}

void TDmPlanoComissao::VerificarPermissoes(const QString& FuncaoID)
{
    FSomenteVerPropriasComissoes = false;
    const std::shared_ptr<IAutorizacao> autorizacao = Autorizacao();
    const QString empresa = GetParamManager().CompanyID().toString();
    const auto proprias = [&](const QString& Fechar) {
        if (autorizacao->HasPermission(PermissaoVerProprias, empresa) && !autorizacao->HasPermission(Fechar, empresa))
            FSomenteVerPropriasComissoes = true;
        else
            autorizacao->CheckPermission(Fechar, empresa);
    };
    if (mesmaFuncao(FuncaoID, TDmFuncaoPessoa::FuncaoVendedorID))
        proprias(PermissaoFecharVendedores);
    else if (mesmaFuncao(FuncaoID, TDmFuncaoPessoa::FuncaoIntermediarioID))
        autorizacao->CheckPermission(PermissaoFecharIntermediarios, empresa);
    else
        proprias(PermissaoFecharOutras);
}

void TDmPlanoComissao::GravarComissoes()
{
    TQueryDataSet& resumo = *cdsResumo;
    TField& gerar = resumo.FieldByName(u"GERAR"_s);
    TField& situacao = resumo.FieldByName(u"SITUACAO"_s);
    bool algum = false, erro = false;
    for (resumo.First(); !resumo.Eof(); resumo.Next()) {
        if (!gerar.AsBoolean())
            continue;
        algum = true;
        erro = erro || situacao.AsInteger() == 1;
    }
    if (!algum)
        throw EValidationError(u"Nenhuma pessoa selecionada para fechar comissões."_s);
    if (erro)
        throw EValidationError(u"Não é possível gerar comissões enquanto existirem erros."_s);

    TQueryDataSet& comissoes = *FVendasComissao->cdsVendasComissao;
    comissoes.DisableControls();
    const auto reativar = qScopeGuard([&comissoes] { comissoes.EnableControls(); });
    // Each person's rows alone under his summary row, or the walk below would drop everyone's.
    resumo.setFilterDetails(true);
    const auto excluirDesmarcados = [&] {
        for (resumo.First(); !resumo.Eof(); resumo.Next()) {
            if (gerar.AsBoolean())
                continue;
            // The detail shows only this person's rows.
            while (!comissoes.IsEmpty()) {
                comissoes.First();
                comissoes.Delete();
            }
        }
    };
    if (auto* plena = dynamic_cast<TDmAutorizacao*>(Autorizacao().get()))
        plena->ExecuteWithFullAccess(excluirDesmarcados);
    else
        excluirDesmarcados();
    comissoes.ApplyUpdates(0);
}
