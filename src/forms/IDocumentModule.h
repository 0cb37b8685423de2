#pragma once

#include <QString>

// A window that shows one document: the main window finds an open tab by its id, and F1 opens the
// help article named by AjudaURI.
class IDocumentModule
{
public:
    static constexpr const char* Guid = "{12BDCE48-820E-41DE-84FF-C650B068BC42}";

    virtual ~IDocumentModule() = default;
    virtual QString GetDocumentID() const = 0;
    virtual void SetDocumentID(const QString& documentId) = 0;
    virtual QString AjudaURI() const = 0;
};
