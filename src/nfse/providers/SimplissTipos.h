/*
 * Models the service's SOAP requests and answers as trees of C++ objects, and defines the visitor
 * interface through which a tree is walked. An object's Visitar passes its fields by name and
 * reference to a TVisitanteSimpliss, whose Campo overloads use the field's C++ type to choose
 * between a simple element, a child object and a repeated one. Reading and writing share that
 * walk, so "assigned" state travels as a pointer to a flag or as a null child pointer. Parents own
 * their children, so destroying the root frees the whole tree.
 */
#pragma once

#include "platform/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

// The typed request and answer objects of the Simpliss service. Each type visits its elements in
// schema order; the writer, the reader and the tests are visitors, so the order lives in one
// place (SimplissTipos.cpp).

class TVisitanteSimpliss;

// Carried as written: the contents of the signature the service does not need to understand.
struct TXmlBruto
{
    QString Xml; // the whole element
    // Compares the text exactly: two elements that differ only in whitespace or attribute order
    // are unequal.
    bool operator==(const TXmlBruto&) const = default;
};

// xs:decimal: the value and the decimals its text is written with; -1 the shortest exact form
// ("1234.5"), else that many ("25.00"), as a value created from its text keeps them.
struct TDecimalXS
{
    Currency Valor;
    int Casas = -1;

    TDecimalXS() = default;
    // Implicit, so a Currency can be assigned straight to a decimal field; Casas is then -1. A
    // value of 25 is written "25" that way, and "25.00" when built with C = 2.
    TDecimalXS(Currency V, int C = -1) : Valor(V), Casas(C) {}
    // The conversion drops Casas. A value read as "25.00", passed through a Currency and assigned
    // back, is written as "25"; copy the TDecimalXS itself to keep the decimals.
    operator Currency() const { return Valor; }
};

// The namespace a type's elements belong to.
enum class TEspacoSimpliss { Dados, Parametros, Assinatura };

// Base of what the visitor treats as a nested object. TRepetido and the unique_ptr overload of
// Campo test for it at compile time; a field type not derived from it needs an Elemento overload
// of its own.
class TRemotavel
{
public:
    virtual ~TRemotavel() = default;
    // Not const, because the reader fills the fields through the same call the writer uses. A
    // field added to a type is neither read nor written until its Visitar visits it.
    virtual void Visitar(TVisitanteSimpliss& V) = 0;
    // Chosen per type, not per field. A type that does not override it belongs to Dados; the
    // signature types return Assinatura and ddDuasStrings returns Parametros.
    virtual TEspacoSimpliss Espaco() const { return TEspacoSimpliss::Dados; }
    // The element as it was read, for a type that is written back that way (a signature).
    virtual TXmlBruto* Original() { return nullptr; }
    // Its name among the service's types, for the xsi:type of an rpc/encoded body; null: untyped.
    virtual const char* TipoCodificado() const { return nullptr; }
};

// An optional element or attribute: written only once assigned, an assigned empty value too.
template <class T>
class TOpcional
{
public:
    // Raises the flag whatever the value, so assigning an empty string does not leave the element
    // out; Limpar does. Copying from another TOpcional uses the implicit copy assignment instead,
    // which carries over that object's flag, set or not.
    TOpcional& operator=(const T& Valor)
    {
        FValor = Valor;
        FAtribuido = true;
        return *this;
    }
    // Gives T's default when nothing was assigned, for example 0 for an int. Ask Atribuido to tell
    // an absent element from a real zero.
    const T& Valor() const { return FValor; }
    bool Atribuido() const { return FAtribuido; }
    void Limpar()
    {
        FValor = T();
        FAtribuido = false;
    }

private:
    // The visitor takes references to both members, so a reader can store a value and raise the
    // flag without going through operator=.
    friend class TVisitanteSimpliss;
    T FValor{};
    bool FAtribuido = false;
};

// Repeated elements (objects or values) in order; the object owns its items.
template <class T>
class TRepetido
{
public:
    // The test needs T to be a complete type, so an item type must be defined before the type that
    // repeats it.
    static constexpr bool kObjetos = std::is_base_of_v<TRemotavel, T>;
    using TItem = std::conditional_t<kObjetos, std::unique_ptr<T>, T>;

    // Returns the new item for the caller to fill. A reference to an object stays valid as the
    // list grows, since the vector holds pointers. A reference to a plain value such as a QString
    // can dangle after the next Adicionar, when the vector reallocates.
    T& Adicionar()
    {
        if constexpr (kObjetos)
            return *FItens.emplace_back(std::make_unique<T>());
        else
            return FItens.emplace_back();
    }
    // For plain values only; objects are created in place by the other overload and filled through
    // the reference it returns.
    void Adicionar(const T& Valor)
        requires(!kObjetos)
    {
        FItens.push_back(Valor);
    }
    size_t size() const { return FItens.size(); }
    bool empty() const { return FItens.empty(); }
    T& operator[](size_t I)
    {
        if constexpr (kObjetos)
            return *FItens[I];
        else
            return FItens[I];
    }
    // Borrows the non-const operator, which changes nothing itself; the result becomes const again
    // on return.
    const T& operator[](size_t I) const { return const_cast<TRepetido&>(*this)[I]; }
    // In a TLista this empties the items but leaves FAtribuida as it was, so a list that had items
    // still counts as assigned and keeps its empty wrapper.
    void Limpar() { FItens.clear(); }

private:
    std::vector<TItem> FItens;
};

// Repeated items inside a wrapping element ("ListaRps" of "Rps"): the wrapper is written once the
// list was assigned or has items.
template <class T>
class TLista : public TRepetido<T>
{
public:
    // Hides both Adicionar overloads of the base, so that adding an item also marks the wrapper as
    // assigned.
    T& Adicionar()
    {
        FAtribuida = true;
        return TRepetido<T>::Adicionar();
    }
    // Asks for the wrapper even without items, which is how an empty list element differs from an
    // absent one.
    void Atribuir() { FAtribuida = true; }
    // Looks at the items too, because adding through a TRepetido reference does not raise the
    // flag.
    bool Atribuida() const { return FAtribuida || !this->empty(); }

private:
    friend class TVisitanteSimpliss;
    bool FAtribuida = false;
};

// The visitor's view of a repeated field, whatever its items.
class TColecaoSimpliss
{
public:
    virtual ~TColecaoSimpliss() = default;
    virtual size_t Tamanho() const = 0;
    // Appends a default item at the end, so the index to pass to VisitarItem afterwards is
    // Tamanho() - 1.
    virtual void Acrescentar() = 0;
    // Visits item I under that name: an object's fields, or the value itself.
    virtual void VisitarItem(size_t I, TVisitanteSimpliss& V, const char* Nome) = 0;
    // The service's name of the items' type (objects only), for an encoded array.
    virtual const char* TipoItemCodificado() const { return nullptr; }
};

// The Campo templates are the side Visitar calls and the pure virtual methods are the side a
// concrete visitor implements. A TOpcional<QString>, for example, arrives as the QString overload
// of Elemento with a pointer to its flag. Supporting a new simple type means adding an Elemento
// overload and implementing it in the visitors.
class TVisitanteSimpliss
{
public:
    virtual ~TVisitanteSimpliss() = default;

    // A plain field is a required element, hence the null flag. Elemento takes a non-const
    // reference, so no conversion between types is possible and an unsupported field type fails to
    // compile.
    template <class T>
    void Campo(const char* Nome, T& Valor)
    {
        Elemento(Nome, Valor, nullptr);
    }
    // Unwraps the optional. This path goes around TOpcional::operator=, so a visitor that stores a
    // value must also set the flag, or the element counts as absent.
    template <class T>
    void Campo(const char* Nome, TOpcional<T>& Valor)
    {
        Elemento(Nome, Valor.FValor, &Valor.FAtribuido);
    }
    // For a child object the pointer itself is the flag: null means not assigned, and it stays
    // null unless the visitor calls Criar.
    template <class T>
        requires std::is_base_of_v<TRemotavel, T>
    void Campo(const char* Nome, std::unique_ptr<T>& Filho)
    {
        struct TCriar final : TCriador
        {
            std::unique_ptr<T>& f;
            explicit TCriar(std::unique_ptr<T>& F) : f(F) {}
            // Replaces the child in its parent's field. A child that was already there is
            // destroyed, so the Atual pointer given to Objeto must not be used after this call.
            TRemotavel& Criar() override { return *(f = std::make_unique<T>()); }
        } criar(Filho);
        Objeto(Nome, Filho.get(), criar);
    }
    // Items without a wrapper, directly inside the parent element. A TLista field goes through the
    // three-argument Campo below, since its wrapper needs a name as well.
    template <class T>
    void Campo(const char* Nome, TRepetido<T>& Itens)
    {
        // The adapter lives only for this call, so a visitor must not keep a reference to it after
        // Repetidos returns.
        TColecaoDe<TRepetido<T>> c(Itens);
        Repetidos(nullptr, Nome, c, nullptr);
    }
    // The wrapper's name comes first, then the item's: "ListaRps", "Rps". The visitor gets the
    // flag itself, so it can record a wrapper that was present but held no items.
    template <class T>
    void Campo(const char* Nome, const char* Item, TLista<T>& Itens)
    {
        TColecaoDe<TLista<T>> c(Itens);
        Repetidos(Nome, Item, c, &Itens.FAtribuida);
    }
    // The only form for Visitar to use with attributes, so they are all optional strings. A
    // visitor class that overrides the virtual Atributo hides this overload, but Visitar calls it
    // through the base reference and still finds it.
    void Atributo(const char* Nome, TOpcional<QString>& Valor) { Atributo(Nome, Valor.FValor, &Valor.FAtribuido); }

    // The element's own text beside its attributes (a signature value).
    virtual void Conteudo(QString& Valor) = 0;

    // Atribuido null: a required element.
    virtual void Elemento(const char* Nome, QString& Valor, bool* Atribuido) = 0;
    virtual void Elemento(const char* Nome, TDecimalXS& Valor, bool* Atribuido) = 0; // xs:decimal
    virtual void Elemento(const char* Nome, bool& Valor, bool* Atribuido) = 0;       // xs:boolean
    virtual void Elemento(const char* Nome, int& Valor, bool* Atribuido) = 0;
    virtual void Elemento(const char* Nome, qint64& Valor, bool* Atribuido) = 0; // xs:long
    // qint8 is a character type in C++, so a visitor must format and parse it as a number, from
    // -128 to 127.
    virtual void Elemento(const char* Nome, qint8& Valor, bool* Atribuido) = 0; // xs:byte
    virtual void Elemento(const char* Nome, quint64& Valor, bool* Atribuido) = 0; // xs:nonNegativeInteger
    virtual void Elemento(const char* Nome, QDateTime& Valor, bool* Atribuido) = 0;
    virtual void Elemento(const char* Nome, QDate& Valor, bool* Atribuido) = 0;
    virtual void Elemento(const char* Nome, TXmlBruto& Valor, bool* Atribuido) = 0;
    virtual void Atributo(const char* Nome, QString& Valor, bool* Atribuido) = 0;

    // Lets the visitor decide whether a child is created, without knowing its concrete type.
    struct TCriador
    {
        virtual TRemotavel& Criar() = 0;

    protected:
        // Protected and non-virtual: creators are locals on the stack, and this makes deleting one
        // through the base a compile error.
        ~TCriador() = default;
    };
    // Atual null: not assigned (the reader makes one through Criar when the element is there).
    virtual void Objeto(const char* Nome, TRemotavel* Atual, TCriador& Criar) = 0;
    // Lista null: the items repeat without a wrapper.
    virtual void Repetidos(const char* Lista, const char* Item, TColecaoSimpliss& Itens, bool* Atribuida) = 0;

private:
    // Adapts a TRepetido or TLista to the untyped collection interface. It holds only a reference,
    // so changes go straight to the object's own field.
    template <class C>
    struct TColecaoDe final : TColecaoSimpliss
    {
        C& c;
        explicit TColecaoDe(C& Itens) : c(Itens) {}
        size_t Tamanho() const override { return c.size(); }
        // C is the concrete list type, so for a TLista this reaches the Adicionar that also raises
        // FAtribuida.
        void Acrescentar() override { (void)c.Adicionar(); }
        const char* TipoItemCodificado() const override
        {
            using T = std::remove_reference_t<decltype(c[0])>;
            // Asks a temporary item for its type name, so the answer is available for an empty
            // list too. Item types must therefore be default-constructible.
            if constexpr (std::is_base_of_v<TRemotavel, std::remove_const_t<T>>)
                return std::remove_const_t<T>().TipoCodificado();
            else
                return nullptr;
        }
        void VisitarItem(size_t I, TVisitanteSimpliss& V, const char* Nome) override
        {
            auto& item = c[I];
            using T = std::remove_reference_t<decltype(item)>;
            if constexpr (std::is_base_of_v<TRemotavel, T>) {
                // The item already exists in the list, so Criar hands back that same item instead
                // of making a new one. A reader first calls Acrescentar and then visits the item
                // it added.
                struct TExistente final : TCriador
                {
                    T& t;
                    explicit TExistente(T& I) : t(I) {}
                    TRemotavel& Criar() override { return t; }
                } existente(item);
                V.Objeto(Nome, &item, existente);
            } else {
                // A plain item's presence is shown by its place in the list, so it has no flag of
                // its own and is visited like a required element.
                V.Elemento(Nome, item, nullptr);
            }
        }
    };
};

// XML Signature (its own namespace). Canonicalization, digest, transform, key-info and object
// contents stay raw, so a signed subtree passes through unchanged.

struct SignatureMethodType : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TEspacoSimpliss Espaco() const override { return TEspacoSimpliss::Assinatura; }
    TOpcional<QString> Algorithm;
    TOpcional<QString> HMACOutputLength;
};

// The digest stays as text and the transforms stay raw; nothing here decodes or applies them.
struct ReferenceType : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TEspacoSimpliss Espaco() const override { return TEspacoSimpliss::Assinatura; }
    TOpcional<QString> Id, URI, Type;
    TOpcional<TXmlBruto> Transforms;
    TOpcional<TXmlBruto> DigestMethod;
    TOpcional<QString> DigestValue;
};

// In XML Signature the signature value is computed over this element, so a change in how its parts
// are written invalidates a signature made earlier.
struct SignedInfoType : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TEspacoSimpliss Espaco() const override { return TEspacoSimpliss::Assinatura; }
    TOpcional<QString> Id;
    TOpcional<TXmlBruto> CanonicalizationMethod;
    std::unique_ptr<SignatureMethodType> SignatureMethod;
    TRepetido<ReferenceType> Reference;
};

// Holds text beside an attribute, the case for which Conteudo exists. The text is required, the
// attribute optional.
struct SignatureValueType : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TEspacoSimpliss Espaco() const override { return TEspacoSimpliss::Assinatura; }
    QString Valor; // base64
    TOpcional<QString> Id;
};

// A signature read from a document keeps its text (Lido) and is written back as it came, its
// whitespace too, so its value still verifies; without it, the typed parts are written.
struct SignatureType : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TEspacoSimpliss Espaco() const override { return TEspacoSimpliss::Assinatura; }
    // Never null for a signature, even when none was read; whether Lido.Xml holds text tells the
    // two cases apart.
    TXmlBruto* Original() override { return &Lido; }
    // While this holds text it takes precedence in writing, so changes made to the typed parts
    // below do not reach the output until it is cleared.
    TXmlBruto Lido;
    TOpcional<QString> Id;
    std::unique_ptr<SignedInfoType> SignedInfo;
    std::unique_ptr<SignatureValueType> SignatureValue;
    TOpcional<TXmlBruto> KeyInfo;
    TRepetido<TXmlBruto> Object;
};

// SignatureType holds KeyInfo raw, so the typed key parts from here to DSAKeyValueType are visited
// on their own and not as children of a signature.
struct X509IssuerSerialType : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TEspacoSimpliss Espaco() const override { return TEspacoSimpliss::Assinatura; }
    QString X509IssuerName;
    // Kept as text because a certificate serial number can be longer than a 64-bit integer holds.
    QString X509SerialNumber;
};

struct X509DataType : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TEspacoSimpliss Espaco() const override { return TEspacoSimpliss::Assinatura; }
    TRepetido<X509IssuerSerialType> X509IssuerSerial;
    // Each kind has its own list, so order is kept within a kind but not between kinds:
    // certificate, subject name, certificate becomes two certificates and one name.
    TRepetido<QString> X509SKI, X509SubjectName, X509Certificate, X509CRL;
};

struct RetrievalMethodType : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TEspacoSimpliss Espaco() const override { return TEspacoSimpliss::Assinatura; }
    TOpcional<QString> URI, Type;
    TOpcional<TXmlBruto> Transforms;
};

struct PGPDataType : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TEspacoSimpliss Espaco() const override { return TEspacoSimpliss::Assinatura; }
    TOpcional<QString> PGPKeyID, PGPKeyPacket;
};

struct RSAKeyValueType : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TEspacoSimpliss Espaco() const override { return TEspacoSimpliss::Assinatura; }
    QString Modulus, Exponent;
};

// Y is the one plain field and so the one required element; the others appear only once assigned.
struct DSAKeyValueType : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TEspacoSimpliss Espaco() const override { return TEspacoSimpliss::Assinatura; }
    TOpcional<QString> P, Q, G;
    QString Y;
    TOpcional<QString> J, Seed, PgenCounter;
};

// The service's credential pair (parameter namespace).
struct ddDuasStrings : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TEspacoSimpliss Espaco() const override { return TEspacoSimpliss::Parametros; }
    // P2 carries the password. The client masks it in the request log by looking for the tag
    // "<P2>", so a change to this element's name has to be made there too.
    TOpcional<QString> P1, P2;
};

// The type does not enforce a choice between the two: whatever is assigned gets written, so the
// caller must set the one that applies.
struct tcCpfCnpj : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> Cnpj, Cpf;
};

struct tcEndereco : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> Endereco, Numero, Complemento, Bairro;
    TOpcional<int> CodigoMunicipio;
    TOpcional<QString> Uf;
    // A number, so leading zeros are not kept: the postal code 01310100 is held as 1310100.
    TOpcional<int> Cep;
};

struct tcContato : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> Telefone, Email;
};

struct tcIdentificacaoRps : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<TDecimalXS> Numero;
    TOpcional<QString> Serie;
    // A plain field counts as required and has no "unset" state: if the caller never sets it, the
    // visitor still gets 0. The same holds for the other plain numbers in these types.
    qint8 Tipo = 0;
};

struct tcIdentificacaoPrestador : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> Cnpj, InscricaoMunicipal;
};

// As with the other child objects, CpfCnpj starts null and must be created with make_unique before
// its fields are filled.
struct tcIdentificacaoTomador : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<tcCpfCnpj> CpfCnpj;
    TOpcional<QString> InscricaoMunicipal, InscricaoEstadual;
};

struct tcDadosTomador : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<tcIdentificacaoTomador> IdentificacaoTomador;
    TOpcional<QString> RazaoSocial;
    std::unique_ptr<tcEndereco> Endereco;
    std::unique_ptr<tcContato> Contato;
};

struct tcIdentificacaoIntermediarioServico : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> RazaoSocial;
    std::unique_ptr<tcCpfCnpj> CpfCnpj;
    TOpcional<QString> InscricaoMunicipal;
};

struct tcDadosConstrucaoCivil : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> CodigoObra, Art;
};

struct tcDadosPrestador : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<tcIdentificacaoPrestador> IdentificacaoPrestador;
    TOpcional<QString> RazaoSocial, NomeFantasia;
    std::unique_ptr<tcEndereco> Endereco;
    std::unique_ptr<tcContato> Contato;
};

// Only ValorServicos and IssRetido are required. For the optional amounts an assigned zero and an
// unassigned field differ: the first is written as a zero amount, the second leaves the element
// out.
struct tcValores : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TDecimalXS ValorServicos;
    TOpcional<TDecimalXS> ValorDeducoes, ValorPis, ValorCofins, ValorInss, ValorIr, ValorCsll;
    qint8 IssRetido = 0;
    TOpcional<TDecimalXS> ValorIss, ValorIssRetido, OutrasRetencoes, BaseCalculo, Aliquota, ValorLiquidoNfse,
        DescontoIncondicionado, DescontoCondicionado;
};

struct tcItemServico : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> Descricao;
    // A decimal, so fractional quantities can be expressed.
    TDecimalXS Quantidade;
    TDecimalXS ValorUnitario;
    TOpcional<qint8> IssTributavel;
};

struct tcDadosServico : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<tcValores> Valores;
    TOpcional<QString> ItemListaServico;
    TOpcional<int> CodigoCnae;
    TOpcional<QString> CodigoTributacaoMunicipio, Discriminacao;
    int CodigoMunicipio = 0;
    // Has no wrapper, unlike the TLista fields: each item is an element directly inside the
    // service data.
    TRepetido<tcItemServico> ItensServico;
};

struct tcInfRps : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> id;
    std::unique_ptr<tcIdentificacaoRps> IdentificacaoRps;
    // Required, but a default QDateTime is invalid, so it must be set before the object is
    // written.
    QDateTime DataEmissao;
    qint8 NaturezaOperacao = 0;
    TOpcional<qint8> RegimeEspecialTributacao;
    qint8 OptanteSimplesNacional = 0;
    qint8 IncentivadorCultural = 0;
    qint8 Status = 0;
    // Shares its type with IdentificacaoRps but names the RPS being replaced; null when there is
    // none.
    std::unique_ptr<tcIdentificacaoRps> RpsSubstituido;
    TOpcional<QString> OutrasInformacoes;
    std::unique_ptr<tcDadosServico> Servico;
    std::unique_ptr<tcIdentificacaoPrestador> Prestador;
    std::unique_ptr<tcDadosTomador> Tomador;
    std::unique_ptr<tcIdentificacaoIntermediarioServico> IntermediarioServico;
    std::unique_ptr<tcDadosConstrucaoCivil> ContrucaoCivil;
};

// The signature sits beside the data, not inside it, and is left null for an unsigned RPS.
struct tcRps : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<tcInfRps> InfRps;
    std::unique_ptr<SignatureType> Signature;
};

struct tcLoteRps : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> id;
    TOpcional<TDecimalXS> NumeroLote;
    TOpcional<QString> Cnpj, InscricaoMunicipal;
    // Not derived from ListaRps: the caller must set it to the number of items added, and update
    // it when the list changes.
    int QuantidadeRps = 0;
    TLista<tcRps> ListaRps;
};

// Signatures can occur at two levels: one in each tcRps and this one beside the batch.
struct EnviarLoteRpsEnvio : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<tcLoteRps> LoteRps;
    std::unique_ptr<SignatureType> Signature;
};

// The two queries of a delivered batch carry the same elements.
struct ConsultarSituacaoLoteRpsEnvio : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<tcIdentificacaoPrestador> Prestador;
    TOpcional<QString> Protocolo;
};

// Inherits the elements and Visitar, and is a type of its own so that the two operations have
// distinct signatures. The element name comes from the caller of the writer, not from the type.
struct ConsultarLoteRpsEnvio : ConsultarSituacaoLoteRpsEnvio
{
};

struct ConsultarNfseRpsEnvio : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<tcIdentificacaoRps> IdentificacaoRps;
    std::unique_ptr<tcIdentificacaoPrestador> Prestador;
};

// Both dates are required once the period exists; a query without a period leaves the pointer to
// it null.
struct PeriodoEmissao : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    QDate DataInicial, DataFinal;
};

struct ConsultarNfseEnvio : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<tcIdentificacaoPrestador> Prestador;
    TOpcional<TDecimalXS> NumeroNfse;
    // The member has the same name as its type, so the leading :: is needed to reach the type.
    std::unique_ptr<::PeriodoEmissao> PeriodoEmissao;
    std::unique_ptr<tcIdentificacaoTomador> Tomador;
    std::unique_ptr<tcIdentificacaoIntermediarioServico> IntermediarioServico;
};

struct tcIdentificacaoNfse : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<TDecimalXS> Numero;
    TOpcional<QString> Cnpj, InscricaoMunicipal;
    // A required number that stays 0 until it is set, while the other parts of the identification
    // are optional.
    int CodigoMunicipio = 0;
};

struct tcInfPedidoCancelamento : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> id;
    std::unique_ptr<tcIdentificacaoNfse> IdentificacaoNfse;
    TOpcional<QString> CodigoCancelamento;
};

struct tcPedidoCancelamento : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<tcInfPedidoCancelamento> InfPedidoCancelamento;
    std::unique_ptr<SignatureType> Signature;
};

struct CancelarNfseEnvio : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<tcPedidoCancelamento> Pedido;
};

// Close to tcInfRps, but without an RPS identification or a provider: the provider is given in
// GerarNovaNfseEnvio, beside this object.
struct tcInfNovaNfse : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> id;
    qint8 NaturezaOperacao = 0;
    TOpcional<qint8> RegimeEspecialTributacao;
    qint8 OptanteSimplesNacional = 0;
    qint8 IncentivadorCultural = 0;
    qint8 Status = 0;
    QDateTime Competencia;
    // A decimal here but text in tcInfNfse, so copying the number from a note that was read needs
    // a conversion.
    TOpcional<TDecimalXS> NfseSubstituida;
    TOpcional<QString> OutrasInformacoes;
    std::unique_ptr<tcDadosServico> Servico;
    std::unique_ptr<tcDadosTomador> Tomador;
    std::unique_ptr<tcIdentificacaoIntermediarioServico> IntermediarioServico;
    std::unique_ptr<tcDadosConstrucaoCivil> ContrucaoCivil;
};

struct GerarNovaNfseEnvio : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<tcIdentificacaoPrestador> Prestador;
    std::unique_ptr<tcInfNovaNfse> InformacaoNfse;
    std::unique_ptr<SignatureType> Signature;
};

// Answers.

struct tcMensagemRetorno : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> Codigo, Mensagem, Correcao;
};

// One "ListaMensagemRetorno" element of an answer that may carry several.
struct ListaMensagemRetorno : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TRepetido<tcMensagemRetorno> MensagemRetorno;
};

// Every field repeats and may be empty, so check empty() before taking item 0; operator[] does not
// check.
struct EnviarLoteRpsResposta : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TRepetido<::ListaMensagemRetorno> ListaMensagemRetorno;
    TRepetido<QString> Protocolo;
    TRepetido<QDateTime> DataRecebimento;
    TRepetido<quint64> NumeroLote;
};

// As in the batch answer, a missing element shows up as an empty list and not as a zero, which
// matters for Situacao.
struct ConsultarSituacaoLoteRpsResposta : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TRepetido<quint64> NumeroLote;
    TRepetido<::ListaMensagemRetorno> ListaMensagemRetorno;
    TRepetido<qint8> Situacao;
};

struct tcIdentificacaoOrgaoGerador : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    int CodigoMunicipio = 0;
    TOpcional<QString> Uf;
};

struct tcInfNfse : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> id;
    TOpcional<QString> Numero, CodigoVerificacao;
    QDateTime DataEmissao;
    std::unique_ptr<tcIdentificacaoRps> IdentificacaoRps;
    // A date without a time, unlike DataEmissao, and optional.
    TOpcional<QDate> DataEmissaoRps;
    qint8 NaturezaOperacao = 0;
    TOpcional<qint8> RegimeEspecialTributacao;
    qint8 OptanteSimplesNacional = 0;
    qint8 IncentivadorCultural = 0;
    QDateTime Competencia;
    TOpcional<QString> NfseSubstituida, OutrasInformacoes;
    std::unique_ptr<tcDadosServico> Servico;
    TOpcional<TDecimalXS> ValorCredito;
    std::unique_ptr<tcDadosPrestador> PrestadorServico;
    std::unique_ptr<tcDadosTomador> TomadorServico;
    std::unique_ptr<tcIdentificacaoIntermediarioServico> IntermediarioServico;
    std::unique_ptr<tcIdentificacaoOrgaoGerador> OrgaoGerador;
    std::unique_ptr<tcDadosConstrucaoCivil> ContrucaoCivil;
};

// Takes any number of signatures, including none, whereas a request holds at most one at each
// place.
struct tcNfse : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<tcInfNfse> InfNfse;
    TRepetido<SignatureType> Signature;
};

// Carries the cancellation request, with its own signature if it had one, together with the time
// of cancellation.
struct tcConfirmacaoCancelamento : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> id;
    std::unique_ptr<tcPedidoCancelamento> Pedido;
    QDateTime DataHoraCancelamento;
};

struct tcCancelamentoNfse : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<tcConfirmacaoCancelamento> Confirmacao;
    std::unique_ptr<SignatureType> Signature;
};

struct tcInfSubstituicaoNfse : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> id;
    TOpcional<QString> NfseSubstituidora;
};

struct tcSubstituicaoNfse : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<tcInfSubstituicaoNfse> SubstituicaoNfse;
    TRepetido<SignatureType> Signature;
};

// A note with what happened to it later. A null NfseCancelamento or NfseSubstituicao means the
// answer had no such element, so test both before treating the note as current.
struct tcCompNfse : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<tcNfse> Nfse;
    std::unique_ptr<tcCancelamentoNfse> NfseCancelamento;
    std::unique_ptr<tcSubstituicaoNfse> NfseSubstituicao;
};

// Both lists have wrappers, so a list element that came empty can be told from one that did not
// come at all through Atribuida.
struct ConsultarLoteRpsResposta : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TLista<tcCompNfse> ListaNfse;
    TLista<tcMensagemRetorno> ListaMensagemRetorno;
};

struct ConsultarNfseResposta : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TLista<tcMensagemRetorno> ListaMensagemRetorno;
    TLista<tcCompNfse> ListaNfse;
};

// Returns a single note, not a list; CompNfse is null when the answer held none.
struct ConsultarNfseRpsResposta : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TLista<tcMensagemRetorno> ListaMensagemRetorno;
    std::unique_ptr<tcCompNfse> CompNfse;
};

// Cancelamento is null when the answer has no confirmation, so test it before reading the date
// inside.
struct CancelarNfseResposta : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<tcCancelamentoNfse> Cancelamento;
    TLista<tcMensagemRetorno> ListaMensagemRetorno;
};

struct tcIdentNovaNfse : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TOpcional<QString> id;
    std::unique_ptr<tcIdentificacaoPrestador> IdentificacaoPrestador;
    TOpcional<TDecimalXS> Numero;
    TOpcional<QString> Serie, CodigoVerificacao;
    QDateTime DataEmissao;
    TOpcional<QString> Link;
};

// The signature covers the identification as a sibling, in the same layout as the signed requests.
struct tcRespostaIdentNovaNfse : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    std::unique_ptr<tcIdentNovaNfse> IdentificacaoNfse;
    std::unique_ptr<SignatureType> Signature;
};

// NovaNfse stays null when the answer carries no new note; the messages are then what is left to
// report.
struct GerarNovaNfseResposta : TRemotavel
{
    void Visitar(TVisitanteSimpliss& V) override;
    TLista<tcMensagemRetorno> ListaMensagemRetorno;
    std::unique_ptr<tcRespostaIdentNovaNfse> NovaNfse;
};

