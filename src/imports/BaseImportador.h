#pragma once

#include "imports/DadosIntegracao.h"
#include "imports/ImportadorIntf.h"

#include <QObject>
#include <memory>

// Base of the importers. The import makes one by the class name of its integration's descriptor
// (Criar) with the configuration, which it copies.
class TBaseImportador : public QObject, public IImportador
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TBaseImportador(const TDadosIntegracao& ConfiguracaoIntegracao);

    // An importer of the class registered under that name in TAppRegistry; Exception when none.
    static std::shared_ptr<TBaseImportador> Criar(const QString& ClassName, const TDadosIntegracao& Configuracao);

    void ImportarVenda(const Importacao::TDetalheVenda&) override {}
    bool ConverterVenda(Importacao::TVendaVO&) override { return false; }
    void TratarErroRequisicao(const Exception& E) override;
    // The text by which the service reports bad credentials; empty: none is known.
    QString MensagemFalhaAutenticacao() override { return {}; }

    static QString MensagemLoginInvalido();

    const TDadosIntegracao Configuracao;
};
