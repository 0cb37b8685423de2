#pragma once

#include <QString>

#include <functional>

// Links to the help articles of the maker's site.
struct TAjuda
{
    // The help base address followed by chave.
    static QString GerarURL(const QString& chave);
    // Opens the article in the browser; failure raises EValidationError
    // "Não foi possível abrir o artigo de ajuda. \r\nVerifique se você possui um navegador de
    // internet instalado.".
    static void Abrir(const QString& chave);

    // The base address ends with "/". It is a setting: the settings layer installs a reader of
    // it here at start-up; until then (and in tests) the default is used.
    static inline const QString EnderecoPadrao = QStringLiteral("https://ajuda.zinvo.com.br/");
    static void SetEnderecoBase(std::function<QString()> leitor);
    static QString EnderecoBase();
};
