// format_money, built on number_text so that an amount shows the digits the files store.
#include "records/money_text.h"

#include <cstddef>

#include "records/number_text.h"

namespace sandmyre {

std::string format_money(double amount) {
    std::string text = number_text(amount);
    if (!text.empty() && text.front() == ' ') {
        text.erase(0, 1);
    }
    // The exponent form of very large amounts has no whole part to group.
    if (text.find('D') != std::string::npos) {
        return "$" + text;
    }
    std::string sign;
    if (!text.empty() && text.front() == '-') {
        sign = "-";
        text.erase(0, 1);
    }
    const std::size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : text.substr(point);
    if (whole.empty()) {
        whole = "0";
    }
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) {
            grouped += ',';
        }
        grouped += whole[i];
    }
    return "$" + sign + grouped + fraction;
}

}  // namespace sandmyre
