#include "shell/ServicosCadastro.h"

#include "platform/Exception.h"

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

struct TServicos
{
    std::mutex mutex;
    TServicosCadastro::TTotalEmpresas total;
    TServicosCadastro::TCriarUsuarioSenha usuario;
    TServicosCadastro::TCriarValidadorSenha validador;
};

TServicos& servicos()
{
    static TServicos s;
    return s;
}

template<class F>
F copia(const F& f)
{
    std::lock_guard lock(servicos().mutex);
    return f;
}

} // namespace

int TServicosCadastro::TotalEmpresas()
{
    const TTotalEmpresas total = copia(servicos().total);
    return total ? total() : 2;
}

void TServicosCadastro::SetTotalEmpresas(TTotalEmpresas total)
{
    std::lock_guard lock(servicos().mutex);
    servicos().total = std::move(total);
}

std::unique_ptr<IUsuarioSenha> TServicosCadastro::CriarUsuarioSenha()
{
    const TCriarUsuarioSenha criar = copia(servicos().usuario);
    if (!criar)
        throw Exception(u"O cadastro de usuários não foi instalado: não é possível alterar a senha."_s);
    return criar();
}

void TServicosCadastro::SetCriarUsuarioSenha(TCriarUsuarioSenha criar)
{
    std::lock_guard lock(servicos().mutex);
    servicos().usuario = std::move(criar);
}

std::unique_ptr<IValidadorSenha> TServicosCadastro::CriarValidadorSenha(QLineEdit* EditSenha)
{
    const TCriarValidadorSenha criar = copia(servicos().validador);
    return criar ? criar(EditSenha) : nullptr;
}

void TServicosCadastro::SetCriarValidadorSenha(TCriarValidadorSenha criar)
{
    std::lock_guard lock(servicos().mutex);
    servicos().validador = std::move(criar);
}
