// Finding the tablet among the firmware's USB I/O handles and reading its
// interrupt endpoint.
#include "platform/qemu-tablet/QemuTablet.h"

STATIC EFI_GUID mUsbIoGuid = EFI_USB_IO_PROTOCOL_GUID;

#define USB_CLASS_HID              0x03u
#define USB_REQUEST_GET_DESCRIPTOR 0x06u
#define USB_REQUEST_IN_INTERFACE   0x81u  // device to host, standard, interface
#define HID_REPORT_DESCRIPTOR      0x22u
#define USB_ENDPOINT_IN            0x80u
#define USB_ENDPOINT_INTERRUPT     0x03u
#define USB_CONTROL_TIMEOUT_MS     1000u
#define REPORT_DESCRIPTOR_BYTES    256u

// Reads the interface's HID report descriptor into a zero-filled buffer.
// The transfer's status is not looked at: this firmware answers a request
// longer than the descriptor with EFI_DEVICE_ERROR and the whole descriptor
// in the buffer, so the bytes decide (the zeros after the end are items
// that the parser skips).
STATIC VOID ReadReportDescriptor(EFI_USB_IO_PROTOCOL *UsbIo, UINT8 Interface, UINT8 *Buffer) {
  gBS->SetMem(Buffer, REPORT_DESCRIPTOR_BYTES, 0);
  EFI_USB_DEVICE_REQUEST Request = {};
  Request.RequestType = USB_REQUEST_IN_INTERFACE;
  Request.Request = USB_REQUEST_GET_DESCRIPTOR;
  Request.Value = (UINT16)(HID_REPORT_DESCRIPTOR << 8);
  Request.Index = Interface;
  Request.Length = REPORT_DESCRIPTOR_BYTES;
  UINT32 UsbStatus = 0;
  UsbIo->UsbControlTransfer(UsbIo, &Request, EfiUsbDataIn, USB_CONTROL_TIMEOUT_MS, Buffer, REPORT_DESCRIPTOR_BYTES,
                            &UsbStatus);
}

// The first interrupt IN endpoint of the interface; FALSE when it has none.
STATIC BOOLEAN FindInterruptIn(EFI_USB_IO_PROTOCOL *UsbIo, UINT8 Endpoints, QEMU_TABLET *Tablet) {
  for (UINT8 Index = 0; Index < Endpoints; Index++) {
    EFI_USB_ENDPOINT_DESCRIPTOR Endpoint = {};
    if (EFI_ERROR(UsbIo->UsbGetEndpointDescriptor(UsbIo, Index, &Endpoint))) {
      continue;
    }
    if ((Endpoint.Attributes & 0x03u) == USB_ENDPOINT_INTERRUPT && (Endpoint.EndpointAddress & USB_ENDPOINT_IN) != 0 &&
        Endpoint.MaxPacketSize != 0) {
      Tablet->Endpoint = Endpoint.EndpointAddress;
      Tablet->Interval = Endpoint.Interval != 0 ? Endpoint.Interval : 1;
      Tablet->MaxPacketSize = Endpoint.MaxPacketSize;
      return TRUE;
    }
  }
  return FALSE;
}

// Checks one USB interface: HID class, a report descriptor with a left
// button and absolute X and Y, an interrupt IN endpoint whose packets hold
// a whole report.
STATIC BOOLEAN IsTablet(EFI_HANDLE Handle, QEMU_TABLET *Tablet) {
  EFI_USB_IO_PROTOCOL *UsbIo = NULL;
  if (EFI_ERROR(gBS->HandleProtocol(Handle, &mUsbIoGuid, (VOID **)&UsbIo)) || UsbIo == NULL) {
    return FALSE;
  }
  EFI_USB_INTERFACE_DESCRIPTOR Interface = {};
  if (EFI_ERROR(UsbIo->UsbGetInterfaceDescriptor(UsbIo, &Interface)) || Interface.InterfaceClass != USB_CLASS_HID) {
    return FALSE;
  }
  UINT8 Descriptor[REPORT_DESCRIPTOR_BYTES];
  ReadReportDescriptor(UsbIo, Interface.InterfaceNumber, Descriptor);
  if (!ParseTabletReportDescriptor(Descriptor, sizeof(Descriptor), &Tablet->Format) ||
      !FindInterruptIn(UsbIo, Interface.NumEndpoints, Tablet) || Tablet->MaxPacketSize < Tablet->Format.ReportBytes) {
    return FALSE;
  }
  Tablet->UsbHandle = Handle;
  Tablet->UsbIo = UsbIo;
  return TRUE;
}

// Looks through the USB I/O handles for the tablet; EFI_NOT_FOUND when none is one.
EFI_STATUS FindUsbTablet(QEMU_TABLET *Tablet) {
  UINTN Count = 0;
  EFI_HANDLE *Handles = NULL;
  if (EFI_ERROR(gBS->LocateHandleBuffer(ByProtocol, &mUsbIoGuid, NULL, &Count, &Handles))) {
    return EFI_NOT_FOUND;
  }
  EFI_STATUS Status = EFI_NOT_FOUND;
  for (UINTN Index = 0; Index < Count && Status == EFI_NOT_FOUND; Index++) {
    *Tablet = QEMU_TABLET{};
    if (IsTablet(Handles[Index], Tablet)) {
      Status = EFI_SUCCESS;
    }
  }
  gBS->FreePool(Handles);
  return Status;
}

// Called by the USB stack with each report (at its own TPL); a failed
// transfer or a short report is dropped.
STATIC EFI_STATUS EFIAPI TabletReportCallback(VOID *Data, UINTN DataLength, VOID *Context, UINT32 Status) {
  const QEMU_TABLET *Tablet = static_cast<const QEMU_TABLET *>(Context);
  if (Status != EFI_USB_NOERROR || Data == NULL || DataLength < Tablet->Format.ReportBytes) {
    return EFI_SUCCESS;
  }
  const UINT8 *Report = static_cast<const UINT8 *>(Data);
  RecordTabletReport(ReadReportField(Report, DataLength, Tablet->Format.Button) != 0 ? TRUE : FALSE,
                     ReadReportField(Report, DataLength, Tablet->Format.X),
                     ReadReportField(Report, DataLength, Tablet->Format.Y));
  return EFI_SUCCESS;
}

// Asks the USB stack to poll the tablet's endpoint and call back with each report.
EFI_STATUS StartTabletReports(QEMU_TABLET *Tablet) {
  return Tablet->UsbIo->UsbAsyncInterruptTransfer(Tablet->UsbIo, Tablet->Endpoint, TRUE, Tablet->Interval,
                                                  Tablet->MaxPacketSize, TabletReportCallback, Tablet);
}

// Ends the polling, so that no callback reaches an image that failed to start.
VOID StopTabletReports(QEMU_TABLET *Tablet) {
  Tablet->UsbIo->UsbAsyncInterruptTransfer(Tablet->UsbIo, Tablet->Endpoint, FALSE, 0, 0, NULL, NULL);
}
