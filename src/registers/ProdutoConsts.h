#pragma once

#include <QString>
#include <QStringList>

// Fixed products every installation has.
namespace ProdutoConsts {
// The products that may carry the Lei Kandir retention: air ticket, travel insurance, transport.
inline constexpr const char* PassagemAerea = "39476d8f-d375-4daa-94ea-4136da2be63a";
inline constexpr const char* SeguroViagem = "0fe9c36f-586d-48e9-b74f-25df4d532273";
inline constexpr const char* Transporte = "2160ffda-181a-44c4-b958-3cbf113f44a9";
inline constexpr const char* Cambio = "c70bdf38-1c2a-4835-8939-8c34e7dc3d78";
inline constexpr const char* Outros = "b42f0434-9c36-46ed-96cb-f5c81f025599";

inline QStringList ProdutosLeiKandir()
{
    return {QString::fromLatin1(PassagemAerea), QString::fromLatin1(SeguroViagem), QString::fromLatin1(Transporte)};
}
} // namespace ProdutoConsts
