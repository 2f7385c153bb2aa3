#include "platform/errors.h"

#include <QCoreApplication>
#include <new>

namespace zelk {

Error::Error(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

QString errorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Error& e) {
    return e.message();
  } catch (const std::bad_alloc&) {
    // Its own text names the type, not the cause.
    return QCoreApplication::translate("Errors", "内存不足");
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    // Something that is not an error object: reported with an empty message.
    return {};
  }
}

}  // namespace zelk
