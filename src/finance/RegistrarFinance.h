#pragma once

class TParamManager;

// Start-up of the finance library: the shared lookups of its reference data (category groups and
// categories, currencies, payment methods, per-account access, accounts with their companies,
// per-user restriction and billing accounts) and its settings (the change locks, automatic
// supplier invoices). Called once by the program's start-up, after the registers.
void RegistrarFinance(TParamManager& Params);
