#pragma once

#include <QString>

// The permissions service: may the current user perform this action in this company?
// An empty company id asks for the permission in any company the rule allows.
class IAutorizacao
{
public:
    static constexpr const char* IID = "{7F7CDDE1-CC17-4D26-B502-DCC6D431E888}";
    virtual ~IAutorizacao() = default;

    virtual bool HasPermission(const QString& PermissionID, const QString& EmpresaID) = 0;
    // Raises EValidationError with the permission's refusal message when the user lacks it.
    virtual void CheckPermission(const QString& PermissionID, const QString& EmpresaID) = 0;
};
