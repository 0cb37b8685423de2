#pragma once

#include "imports/Integracao.h"

#include <functional>

class TDmFormaIntegracaoPessoa;

// The Forma Turismo integration: an import starts from a person picked among the agency's
// passengers of a period; then that passenger's trips are listed, the only pending one imported
// at once. The configuration's user and password are the service's key and token.
class TFormaIntegracao : public TIntegracao
{
public:
    static inline const QString ID = QStringLiteral("{63DFC32E-1CB8-4AA4-927F-9176E5385AE4}");
    static inline const QString URIAjuda = QStringLiteral("530-integracao-forma-turismo");

    TFormaIntegracao();
    static QString URLPadraoServico();

    // The passenger id chosen by the last PrepararImportacao.
    QString FormaTurismoPessoaID;

    // Shows the person screen over the module; true with OK, the chosen id in PessoaID. Set by
    // the screens' library (the screen lives above this one).
    static inline std::function<bool(TDmFormaIntegracaoPessoa& Modulo, const QString& URIAjuda, QString& PessoaID)>
        OnSelecionarPessoa;

    // Exactly one trip found and not yet imported.
    static bool VendaUnicaPendente(const TDmBaseIntegracao& DataModule);

protected:
    void PrepararImportacao() override;
    void ConfigurarDmIntegracao(TDmBaseIntegracao& DataModule) override;
    bool ExibirConsultaVendas(TDmBaseIntegracao& DataModule) override;
};
