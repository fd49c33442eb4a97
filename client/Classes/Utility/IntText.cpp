#include "Utility/IntText.h"

std::string IntText::scoreChange(int nChange)
{
    // Negated in a wider type: -INT_MIN does not fit an int.
    const long long nValue = nChange;
    return (nValue > 0 ? "+  " : "-  ") + std::to_string(nValue > 0 ? nValue : -nValue);
}
