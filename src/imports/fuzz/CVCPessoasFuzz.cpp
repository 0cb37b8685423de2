/*
 * Splits the input into lines, builds the person helper from the first one and loads the later
 * non-blank lines into it one at a time, calling the accessors after each load. The helper holds
 * the current line, so SetText comes before the reads. Calls go through lerCVCSemFalha, which
 * accepts a validation or conversion error that carries a message; an empty message or a broken
 * check aborts the process.
 */
#include "data/ValidationError.h"
#include "imports/CVCArquivoTexto.h"
#include "imports/CVCImportacaoHelper.h"
#include "imports/fuzz/LeituraFuzzCVC.h"
#include "platform/Exception.h"

#include <cstdint>
#include <cstdlib>

// Any bytes as a salesperson or intermediary file: every value the import reads of a line, with
// the widths its documents and postal code promise.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList linhas = TCVCArquivoTexto::Linhas(QByteArrayView(data, qsizetype(size)));
    if (linhas.isEmpty())
        return 0;
    TCVCPessoaImportacaoHelper h(linhas.first(), QStringLiteral("Vendedor_fuzz.txt"));
    const int versao = h.Versao();
    if (versao < 1 || versao > 3)
        std::abort();
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        if (linhas.at(i).trimmed().isEmpty())
            continue;
        lerCVCSemFalha([&] { h.SetText(linhas.at(i), int(i + 1)); });
        lerCVCSemFalha([&] { h.CodigoCVC().trimmed().toInt(); });
        lerCVCSemFalha([&] {
            if (h.IsPessoaFisica() && h.IsPessoaJuridica())
                std::abort();
        });
        lerCVCSemFalha([&] {
            const QString cpf = h.CPF();
            if (!cpf.isEmpty() && (cpf.size() < 11 || cpf == QStringLiteral("00000000000")))
                std::abort();
        });
        lerCVCSemFalha([&] {
            const QString cnpj = h.CNPJ();
            if (!cnpj.isEmpty() && (cnpj.size() < 14 || cnpj == QStringLiteral("00000000000000")))
                std::abort();
        });
        lerCVCSemFalha([&] {
            const QString nome = h.Nome();
            // The name is compared only for a natural person whose NM_PESSOA is filled; other
            // lines may give any name.
            if (h.IsPessoaFisica() && !h.GetValue(QStringLiteral("NM_PESSOA")).isEmpty() &&
                nome != h.GetValue(QStringLiteral("NM_PESSOA")))
                std::abort();
        });
        lerCVCSemFalha([&] {
            const QString lido = h.GetValue(QStringLiteral("CD_CEP")).trimmed();
            const QString cep = h.CEP();
            // A trimmed code of 1 to 7 characters must come back with exactly 8; an empty or
            // longer one is not checked.
            if (!lido.isEmpty() && lido.size() <= 7 && cep.size() != 8)
                std::abort();
        });
        lerCVCSemFalha([&] { h.Fone(); });
        lerCVCSemFalha([&] { h.DataNascimento(); });
        for (const char* coluna : {"RG", "IE", "TP_ENDERECO", "NM_ENDERECO", "NR_ENDERECO", "NM_BAIRRO",
                                   "DS_COMPLEMENTO", "NM_CIDADE", "UF", "EMAIL"})
            lerCVCSemFalha([&] { h.GetValue(QString::fromLatin1(coluna)); });
    }
    return 0;
}
