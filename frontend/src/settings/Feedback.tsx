import { MailButton } from "./MailButton";
import { feedbackAddress, mailLink, mailSubjects } from "./mailLinks";

/** Page "Send Feedback": suggestions and issue reports by mail. */
export function Feedback() {
  return (
    <section>
      <h2 class="text-[14px] font-bold">Feedback</h2>
      <p class="mt-[8px] text-[14px] dark:text-white/80">
        Your feedback means everything to us, help us make this app better by providing suggestions or reporting issues.
      </p>
      <div class="mt-[8px] flex gap-[8px]">
        <MailButton href={mailLink(mailSubjects.suggestion)}>Suggest</MailButton>
        <MailButton href={mailLink(mailSubjects.report)}>Report</MailButton>
      </div>
      <p class="mt-[24px] text-[14px] dark:text-white/80">You can also send us an email at {feedbackAddress}</p>
    </section>
  );
}
