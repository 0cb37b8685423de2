#pragma once

#include <QString>
#include <typeinfo>

// The readable C++ name of a type ("TSegmentJob", "ns::TFoo"), as logs show class names.
QString DemangledTypeName(const std::type_info& type);
