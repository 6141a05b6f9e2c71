#pragma once

#include <exception>

namespace kivo {

// The silent abort: a dataset event handler throws it to cancel the operation without a
// message. The dataset stays as it was before the operation began.
class Abort : public std::exception {
public:
    const char *what() const noexcept override;
};

}  // namespace kivo
