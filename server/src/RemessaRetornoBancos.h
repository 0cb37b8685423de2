#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>

// "bancos/remessa" and "bancos/retorno" of the local bank-billing service, over the boleto
// engine's CNAB writers and readers.
namespace TRemessaRetornoBancos {

// The answer to {"remessa": {...header..., "pagamentos": [...]}}: {"remessa": {"arquivo" (LF line
// ends), "nome", "numeracao"}} with status 200, or the errors ("erros_boletos" of titles whose
// payer data are missing, "erros_remessa" of the header, "erros") with status 422.
nlohmann::ordered_json remessa(const nlohmann::ordered_json& Pedido, int& Status);

// The titles of a return file of the form's "tipo" (layout) and "codigo_banco": {"titulos": [...]},
// or {"erros": ...} with status 422. Records the reader skipped go to Avisos.
nlohmann::ordered_json retorno(const QString& Tipo, const QString& CodigoBanco, const QString& Particularidades,
                               const QByteArray& Arquivo, const QString& NomeArquivo, int& Status,
                               QStringList& Avisos);

} // namespace TRemessaRetornoBancos
