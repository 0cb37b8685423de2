/*
 * Builds help article addresses from a replaceable base and opens them in the browser.
 */
#include "data/Ajuda.h"

#include "data/ShellUtils.h"
#include "data/ValidationError.h"

using namespace Qt::StringLiterals;

namespace {

std::function<QString()>& leitorEndereco()
{
    static std::function<QString()> leitor;
    return leitor;
}

} // namespace

void TAjuda::SetEnderecoBase(std::function<QString()> leitor)
{
    leitorEndereco() = std::move(leitor);
}

QString TAjuda::EnderecoBase()
{
    // The reader is called each time, so a changed setting applies at once; with none installed,
    // the default is used.
    const auto& leitor = leitorEndereco();
    return leitor ? leitor() : EnderecoPadrao;
}

QString TAjuda::GerarURL(const QString& chave)
{
    // Plain joining: no slash is added and chave is not escaped.
    return EnderecoBase() + chave;
}

void TAjuda::Abrir(const QString& chave)
{
    if (!TShellUtils::TryOpenInBrowser(GerarURL(chave))) {
        throw EValidationError(u"Não foi possível abrir o artigo de ajuda. \r\n"
                               u"Verifique se você possui um navegador de internet instalado."_s);
    }
}
