// errno values worded for the user.
#include "base/error_reason.h"

#include <cerrno>
#include <cstring>

namespace base {

std::string ErrorReason(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return "нет такой папки";
        case EACCES:
        case EPERM: return "доступ запрещён";
        case ENOSPC: return "нет места на диске";
        case EDQUOT: return "превышена дисковая квота";
        case EFBIG: return "файл больше допустимого размера";
        case EROFS: return "файловая система только для чтения";
        case EISDIR: return "это папка, а не файл";
        case ENAMETOOLONG: return "слишком длинное имя";
        case ELOOP: return "слишком много символических ссылок подряд";
        case EIO: return "ошибка ввода-вывода";
        case EPIPE: return "читающий конец канала закрыт";
        case EBUSY: return "на этом месте смонтирован другой файл или файловая система";
        case ENOMEM: return "не хватает памяти";
        default: return std::strerror(error);
    }
}

}  // namespace base
