/*
 * Turns a typed Simpliss tree into JSON and back, using the visitor interface through which the
 * tree presents its members one after the other. De and Para are the entry points: each creates a
 * visitor, lets the root walk through it and discards it. The writer keeps a pointer to the JSON
 * object being filled, the reader a stack of the objects being read, and both move it when
 * entering a nested element and restore it on leaving. A null flag pointer means that the member
 * does not record whether it was assigned.
 */
#pragma once

#include "nfse/providers/SimplissXml.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace simplissjson {

using json = nlohmann::ordered_json;

// A typed tree as JSON, for the cases' expected answers: an element per member in schema order,
// attributes as "@name", a signature value's text as "#texto", decimals and dates in their XML
// text, repeated elements as arrays. An unassigned optional element has no member.
class TEscritaJSON final : public TVisitanteSimpliss
{
public:
    // Visitar is not const because the reader fills trees through the same call. The cast holds
    // only as long as the methods of this visitor do nothing but read the values they receive.
    static json De(const TRemotavel& Raiz)
    {
        TEscritaJSON v;
        const_cast<TRemotavel&>(Raiz).Visitar(v);
        return v.raiz;
    }

    void Conteudo(QString& Valor) override { (*atual)["#texto"] = Valor.toStdString(); }
    void Atributo(const char* Nome, QString& Valor, bool* Atribuido) override
    {
        if (!Atribuido || *Atribuido)
            (*atual)[std::string("@") + Nome] = Valor.toStdString();
    }
    void Elemento(const char* Nome, QString& Valor, bool* A) override { por(Nome, A, Valor.toStdString()); }
    // Written as text and not as a JSON number, so the digits are compared exactly, without binary
    // rounding.
    void Elemento(const char* Nome, TDecimalXS& Valor, bool* A) override
    {
        por(Nome, A, TSimplissXml::TextoDecimal(Valor).toStdString());
    }
    void Elemento(const char* Nome, bool& Valor, bool* A) override { por(Nome, A, Valor); }
    void Elemento(const char* Nome, int& Valor, bool* A) override { por(Nome, A, Valor); }
    void Elemento(const char* Nome, qint64& Valor, bool* A) override { por(Nome, A, Valor); }
    void Elemento(const char* Nome, qint8& Valor, bool* A) override { por(Nome, A, int(Valor)); }
    void Elemento(const char* Nome, quint64& Valor, bool* A) override { por(Nome, A, Valor); }
    void Elemento(const char* Nome, QDateTime& Valor, bool* A) override
    {
        por(Nome, A, TSimplissXml::TextoDataHora(Valor).toStdString());
    }
    void Elemento(const char* Nome, QDate& Valor, bool* A) override { por(Nome, A, TSimplissXml::TextoData(Valor).toStdString()); }
    void Elemento(const char* Nome, TXmlBruto& Valor, bool* A) override { por(Nome, A, Valor.Xml.toStdString()); }
    // A null object is an absent element and gets no member, while an existing one without content
    // becomes {}. The child is filled apart, and the pointer has to return to the parent before
    // the child is stored, or it would be placed inside itself.
    void Objeto(const char* Nome, TRemotavel* Atual, TCriador&) override
    {
        if (!Atual)
            return;
        json filho = json::object();
        json* antes = std::exchange(atual, &filho);
        Atual->Visitar(*this);
        atual = antes;
        (*atual)[Nome] = std::move(filho);
    }
    void Repetidos(const char* Lista, const char* Item, TColecaoSimpliss& Itens, bool* Atribuida) override
    {
        // A list with a wrapper is left out only if it is both unassigned and empty, so an
        // assigned empty one is written as []. Without a wrapper the flag is not read, and an
        // empty list leaves no trace.
        if (Lista ? !*Atribuida && Itens.Tamanho() == 0 : Itens.Tamanho() == 0)
            return;
        json itens = json::array();
        for (size_t i = 0; i < Itens.Tamanho(); ++i) {
            // Each item writes itself under its element name into a temporary object, from which
            // only the value is kept: items "a" and "b" end as ["a","b"], not as two objects.
            json tmp = json::object();
            json* antes = std::exchange(atual, &tmp);
            Itens.VisitarItem(i, *this, Item);
            atual = antes;
            itens.push_back(tmp[Item]);
        }
        (*atual)[Lista ? Lista : Item] = std::move(itens);
    }

private:
    // Common end of the Elemento methods: the value is stored if there is no flag or the flag is
    // true, so an assigned but empty text still appears.
    template <class T>
    void por(const char* Nome, bool* Atribuido, const T& Valor)
    {
        if (!Atribuido || *Atribuido)
            (*atual)[Nome] = Valor;
    }

    json raiz = json::object();
    // Points into this same object, so a copied visitor would go on writing to the original's
    // root.
    json* atual = &raiz;
};

// The same JSON back into a tree: a member present assigns its element, also when empty.
class TLeituraJSON final : public TVisitanteSimpliss
{
public:
    // Destino should be a fresh tree: members missing from the JSON keep the value they had, and
    // lists are appended to, not replaced.
    static void Para(const json& Origem, TRemotavel& Destino)
    {
        TLeituraJSON v;
        v.pilha.push_back(&Origem);
        Destino.Visitar(v);
    }

    void Conteudo(QString& Valor) override
    {
        if (const json* j = membro("#texto"))
            Valor = QString::fromStdString(j->get<std::string>());
    }
    void Atributo(const char* Nome, QString& Valor, bool* Atribuido) override
    {
        if (const json* j = membro(std::string("@") + Nome)) {
            Valor = QString::fromStdString(j->get<std::string>());
            if (Atribuido)
                *Atribuido = true;
        }
    }
    void Elemento(const char* Nome, QString& Valor, bool* A) override
    {
        if (const json* j = valor(Nome, A))
            Valor = QString::fromStdString(j->get<std::string>());
    }
    // The text goes through the same reader as the XML; if it cannot be read, exigir throws with
    // the element's name.
    void Elemento(const char* Nome, TDecimalXS& Valor, bool* A) override
    {
        if (const json* j = valor(Nome, A))
            Valor = TDecimalXS(exigir(TSimplissXml::LerDecimal(QString::fromStdString(j->get<std::string>())), Nome));
    }
    void Elemento(const char* Nome, bool& Valor, bool* A) override
    {
        if (const json* j = valor(Nome, A))
            Valor = j->get<bool>();
    }
    void Elemento(const char* Nome, int& Valor, bool* A) override
    {
        if (const json* j = valor(Nome, A))
            Valor = j->get<int>();
    }
    void Elemento(const char* Nome, qint64& Valor, bool* A) override
    {
        if (const json* j = valor(Nome, A))
            Valor = j->get<qint64>();
    }
    // Read as int and then narrowed, so the case has to keep the value between -128 and 127.
    void Elemento(const char* Nome, qint8& Valor, bool* A) override
    {
        if (const json* j = valor(Nome, A))
            Valor = qint8(j->get<int>());
    }
    void Elemento(const char* Nome, quint64& Valor, bool* A) override
    {
        if (const json* j = valor(Nome, A))
            Valor = j->get<quint64>();
    }
    void Elemento(const char* Nome, QDateTime& Valor, bool* A) override
    {
        if (const json* j = valor(Nome, A))
            Valor = exigir(TSimplissXml::LerDataHora(QString::fromStdString(j->get<std::string>())), Nome);
    }
    void Elemento(const char* Nome, QDate& Valor, bool* A) override
    {
        if (const json* j = valor(Nome, A))
            Valor = exigir(TSimplissXml::LerData(QString::fromStdString(j->get<std::string>())), Nome);
    }
    void Elemento(const char* Nome, TXmlBruto& Valor, bool* A) override
    {
        if (const json* j = valor(Nome, A))
            Valor.Xml = QString::fromStdString(j->get<std::string>());
    }
    // The object comes from Criar, and only when the member exists, so {} gives an empty object
    // and a missing member none. While it is visited its JSON is on top of the stack, where the
    // lookups search.
    void Objeto(const char* Nome, TRemotavel*, TCriador& Criar) override
    {
        if (const json* j = membro(Nome)) {
            pilha.push_back(j);
            Criar.Criar().Visitar(*this);
            pilha.pop_back();
        }
    }
    void Repetidos(const char* Lista, const char* Item, TColecaoSimpliss& Itens, bool* Atribuida) override
    {
        const json* j = membro(Lista ? Lista : Item);
        if (!j)
            return;
        // Set before the items are read, so [] gives an assigned empty list, which the writer
        // turns into [] again.
        if (Lista)
            *Atribuida = true;
        for (const json& e : *j) {
            Itens.Acrescentar();
            // Wraps the value under its element name again, the reverse of what the writer
            // removed, so that the item finds itself by name. The stack holds only the address,
            // hence the pop before the temporary goes out of scope.
            const json tmp = {{Item, e}};
            pilha.push_back(&tmp);
            Itens.VisitarItem(Itens.Tamanho() - 1, *this, Item);
            pilha.pop_back();
        }
    }

private:
    // Searches only the object on top of the stack and returns a pointer into the source JSON, or
    // null if the name is absent.
    const json* membro(const std::string& Nome) const
    {
        const json& j = *pilha.back();
        auto it = j.find(Nome);
        return it == j.end() ? nullptr : &*it;
    }
    // Presence alone sets the flag, whatever the value, so an empty text counts as assigned. An
    // absent member leaves flag and value untouched.
    const json* valor(const char* Nome, bool* Atribuido) const
    {
        const json* j = membro(Nome);
        if (j && Atribuido)
            *Atribuido = true;
        return j;
    }
    template <class T>
    static T exigir(std::optional<T> v, const char* Nome)
    {
        if (!v)
            throw std::runtime_error(std::string("valor inválido no JSON do caso: ") + Nome);
        return *v;
    }

    // Borrowed pointers, innermost object last. Para pushes the root before the visit, so the
    // lookups always find an entry.
    std::vector<const json*> pilha;
};

} // namespace simplissjson
