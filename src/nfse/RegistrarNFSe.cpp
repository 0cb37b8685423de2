/*
 * Prepares the engine at start-up: it hooks the certificate reset and the city registration into
 * the shell, registers the engine's factory and declares the company settings. The hooks and the
 * factory are put in place even when the parameters have no remote side, in which case the
 * settings are left out. It may run more than once, since the hooks are counted and the settings
 * looked up before being added.
 */
#include "nfse/RegistrarNFSe.h"

#include "data/ParamManager.h"
#include "nfse/CidadesNFE.h"
#include "nfse/NotaFiscalEletronica.h"
#include "nfse/WebServiceUtils.h"
#include "shell/GanchosShell.h"

#include <QVariant>

using namespace Qt::StringLiterals;

void RegistrarNFSe(TParamManager& Params)
{
    // A company change forgets the client certificate chosen for the previous company (the step
    // is the engine's alone).
    if (TGanchosShell::Quantidade(TGanchosShell::grLimparCertificado) == 0)
        TGanchosShell::Adicionar(TGanchosShell::grLimparCertificado, &TWebServiceUtils::LimparCertificado);
    RegistrarNotaFiscalEletronica();
    // The cities once after login; a second login finds them registered and adds nothing.
    static bool cidades = false;
    // The flag covers a group that already holds someone else's step, the count a group that was
    // emptied. First call: flag false, the step is added. Second call: flag true and count 1,
    // nothing happens. After the group is cleared the count is 0 and the step is added again.
    if (!cidades || TGanchosShell::Quantidade(TGanchosShell::grRegistrarProvedoresCidade) == 0) {
        TGanchosShell::Adicionar(TGanchosShell::grRegistrarProvedoresCidade, [] { RegistrarNotasFiscaisEletronicas(); });
        cidades = true;
    }
    if (!Params.HasRemoteParams())
        return;
    struct TChave
    {
        const char* nome;
        // The default also carries the setting's type: false makes a boolean, 0 an integer,
        // QString() a text.
        QVariant padrao;
        // Entries that list only two values keep this false, so a new secret has to state true to
        // be stored encrypted.
        bool cifrada = false;
    };
    const TChave chaves[] = {
        {"NFECidade", QString()},
        {"NFERegime", QString()},
        {"NFESimplesNacional", false},
        {"NFEGeralIncentivoCultural", false},
        {"NFETributacao", QString()},
        {"NFEAmbienteDeTeste", false},
        {"NFEModalidadeISS", QString()},
        {"NFEAidf", QString()},
        {"NFEAnoAidf", QString()},
        {"NFECodigoAtividade", QString()},
        {"NFECodigoServico", QString()},
        {"NFEDescricaoServico", QString()},
        {"NFEGeralCodigoFederal", QString()},
        {"NFENaturezaOperacao", QString()},
        {"NFETributadoMunicipio", QString()},
        {"NFEDataAdesaoSimplesNacional", QString()},
        {"NFENumeroUltimoLote", 0},
        {"NFECodigoCNAE", QString()},
        {"SerieRPS", 1},
        {"NFEWebServiceURL", QString()},
        {"NFEUsuario", QString()},
        {"NFESenha", QString(), true},
        {"NFEFraseSecreta", QString(), true},
        {"NFECPF", QString()},
        {"NFECMC", QString()},
        {"NFEOutrasInformacoes", QString()},
        {"NFELimitePorLote", 0},
        {"NFECNPJPrefeitura", QString()},
        {"NFENomePrefeitura", QString()},
        {"NFECodigoUsuario", QString()},
        {"NFECodigoContribuinte", QString()},
        {"NFETextoValorAproxTributos", u"Valor Aprox. Tributos {VALOR_MUNICIPAL} ({PERCENTUAL_MUNICIPAL})"_s},
        {"NFEUtilizarValorTotalServico", false},
        {"NFECancelarPrefeitura", false},
        {"NFEEnotas", false},
        {"EnotasEmpresaId", QString()},
    };
    for (const TChave& c : chaves) {
        const QString nome = QString::fromLatin1(c.nome);
        // A key registered earlier keeps its own default, scope and encryption; the row in the
        // table is then ignored.
        if (!Params.HasParam(nome))
            Params.RegisterParam(nome, c.padrao, TParamSystemScope::ssCompany, TParamPersistenceScope::psRemote,
                                 c.cifrada ? TParamEncryption::peEncryptionOn : TParamEncryption::peEncryptionOff);
    }
}
